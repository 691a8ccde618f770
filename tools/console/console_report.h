// What ScourwellCmd says after a run and the exit code a deployment system counts.
#pragma once

#include <string>

#include "sweep.h"

// The exit codes. Of 0 to 3 a run gives the highest that applies; 8 is added when the
// journal could not be written.
enum TConsoleExit : int {
    kExitNothingFound = 0,  // every file read, none infected
    kExitFound = 1,         // detection: infected files found; cleaning: all erased
    kExitNotChecked = 2,    // signatures not loaded, or a file or folder not read
    kExitRemains = 3,       // cleaning: an infected file could not be erased
    kExitCommandLine = 4,   // the command line is wrong; nothing was done
    kExitNoJournal = 8,     // added: the journal could not be written
};

// What one run of the console cleaner counted.
struct TConsoleTally {
    bool signaturesLoaded = false;
    TSweepTally sweep;
    int erased = 0;          // infected files erased
    int valuesRemoved = 0;   // start-up values deleted
    int foldersMissing = 0;  // /dossier: folders that could not be opened
};

// The run's code without the journal: a run that could not check everything never
// says "nothing found", and an infected file left in place outweighs everything.
int RunExitCode(bool clean, const TConsoleTally& tally);
// "0 : rien trouvé" and so on, for the summary and the help.
std::wstring ExitCodeMeaning(int code);
// The summary lines after the run's own report, each ending in a line break.
std::wstring SummaryText(bool clean, const TConsoleTally& tally);
// The text /? prints.
std::wstring HelpText();
