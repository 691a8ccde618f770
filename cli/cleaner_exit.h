// The exit codes of the two cleaners, ScourwellCmd and scourwell-rescue: one table of codes
// with their French meanings, and the one rule that turns what a run came to into its code,
// so that a script reads a code the same way from either program. (sfdat is a scanner, not
// a cleaner: it keeps the scanners' 0, 1, 2 and none of this.)
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "damage_walk.h"
#include "sweep.h"

enum TCleanerExit : int {
    kExitNothingFound = 0,  // every file read, none infected
    kExitFound = 1,         // detection: infected files found; cleaning: all removed
    kExitNotChecked = 2,    // something not read or not checked, or the run could not take place
    kExitRemains = 3,       // cleaning: an infected file could not be removed
    kExitCommandLine = 4,   // the command line is wrong; nothing was done
    kExitNoJournal = 8,     // ScourwellCmd only, added: the journal could not be written
};

enum class TCleaner { Console, Rescue };

// What a run came to, as its exit code counts it.
struct TCleanerOutcome {
    bool commandLineWrong = false;   // nothing else counts then
    bool found = false;              // infected files found
    bool notChecked = false;         // something not read or not checked, or no run at all
    bool remains = false;            // cleaning: an infected file is still there
    bool journalNotWritten = false;  // ScourwellCmd's /journal:
};

// The code: of 0 to 3 the highest that applies (a run that could not check everything
// never says "nothing found", and an infected file left in place outweighs everything);
// 4 alone; 8 added for the journal.
int CleanerExitCode(const TCleanerOutcome& outcome);

// What one run of a cleaner counted, as its code weighs it: ScourwellCmd and
// scourwell-rescue each fill one from their own counts, and CleanerOutcomeOf alone
// decides what it comes to.
struct TCleanerTally {
    bool clean = false;  // a cleaning, not a detection
    // False when the run could not check anything: no signatures, a cleaning refused,
    // an error nobody expected. Nothing else counts then.
    bool ran = true;
    bool signaturesVouched = true;  // else "nothing found" proves nothing
    TSweepTally sweep;              // the walk for infected files
    int erased = 0;                 // infected files erased (not one whose data other names keep)
    // Anything else left unread or unchecked: folders named to walk that could not be
    // opened, start-up keys or values that could not be read.
    int otherUnchecked = 0;
    std::optional<TDamageTally> damage = std::nullopt;  // the walk for destroyed documents, when asked for
};

// What the run came to: infected files found; something not checked (a file not read,
// a folder not listed, a subfolder, link or mount passed over, anything else unread,
// a folder or mount the walk for destroyed documents passed over, or signatures nobody
// vouched for); in a cleaning, an infected file not erased. The destroyed documents
// found change nothing.
TCleanerOutcome CleanerOutcomeOf(const TCleanerTally& tally);
// The code of that outcome, without the journal.
int CleanerExitCode(const TCleanerTally& tally);

// One row of the table: the code as shown ("0", "+8"), its meaning, and what each
// cleaner adds to it in brackets (nullptr: nothing).
struct TExitCodeRow {
    const wchar_t* code;
    const wchar_t* meaning;
    const wchar_t* consoleDetail;
    const wchar_t* rescueDetail;
    bool consoleOnly;
};
inline constexpr TExitCodeRow kExitCodeTable[] = {
    {L"0", L"aucun fichier infecté, tout a été analysé", nullptr, nullptr, false},
    {L"1", L"fichiers infectés trouvés (détection) ou tous supprimés (nettoyage)", nullptr, nullptr, false},
    {L"2", L"vérification impossible ou incomplète",
     L"sf.dat absent ou endommagé, sf.dat qui n'est ni celui livré ni celui de /empreinte: "
     L"(nettoyage refusé, détection qui ne prouve rien), fichier, dossier, lien ou journal non lu, "
     L"erreur imprévue",
     L"pas de Windows sur le volume, sf.dat ou ruche SOFTWARE absent ou endommagé, nettoyage refusé "
     L"sur un volume en lecture seule, avec une ruche que Windows n'a pas refermée ou pendant un autre "
     L"nettoyage, fichier, dossier, clé ou valeur autorun non lu, point de montage ou lien non "
     L"analysé, erreur imprévue",
     false},
    {L"3", L"il reste au moins un fichier infecté", nullptr, nullptr, false},
    {L"4", L"ligne de commande incorrecte, rien n'a été fait", nullptr, nullptr, false},
    {L"+8", L"le journal n'a pas pu être écrit (ajouté au code)", nullptr, nullptr, true},
};

// A row as one cleaner shows it.
struct TExitCodeLine {
    std::wstring code;
    std::wstring meaning;
};
// The rows one cleaner gives, in order, with its own details.
std::vector<TExitCodeLine> ExitCodeLines(TCleaner cleaner);
// How the codes combine, in one sentence or two.
std::wstring ExitCodePrecedence(TCleaner cleaner);
// "aucun fichier infecté..." and so on: the code's row, with the journal's added for 8 and up.
std::wstring ExitCodeMeaning(TCleaner cleaner, int code);
// The table as the help prints it, and as the README and the LISEZMOI files show it.
std::wstring ExitCodeTableText(TCleaner cleaner);
