// What ScourwellCmd says after a run and the exit code a deployment system counts.
#pragma once

#include <optional>
#include <string>

#include "cleaner_exit.h"
#include "damage_walk.h"
#include "sweep.h"

// Whether the signature file is one the administrator vouched for.
enum class TSignatureTrust {
    Shipped,  // the sf.dat this build ships (its SHA-256 is written into the program)
    Vouched,  // the one whose SHA-256 /empreinte: gives
    Unknown,  // neither: a cleaning is refused, a detection says so and gives 2
    Unread,   // it could not be read: there is nothing to run
};

// The trust a run gives the signature file whose SHA-256 is `fingerprint` (nullopt: it
// could not be read, Unread); `shipped` is this build's, `vouched` the one /empreinte: gives.
TSignatureTrust TrustOf(const std::optional<std::wstring>& fingerprint, std::wstring_view shipped,
                        const std::optional<std::wstring>& vouched);
// The line that refuses a cleaning, giving both fingerprints.
std::wstring RefusalText(const std::wstring& fingerprint, std::wstring_view shipped,
                         const std::optional<std::wstring>& vouched);
// The line before a detection with a signature file nobody vouched for, which can then
// not say the machine is clean (its code is 2), giving both fingerprints.
std::wstring UnvouchedDetectionText(const std::wstring& fingerprint, std::wstring_view shipped,
                                    const std::optional<std::wstring>& vouched);

// What one run of the console cleaner counted.
struct TConsoleTally {
    bool signaturesLoaded = false;
    TSignatureTrust trust = TSignatureTrust::Shipped;
    bool cleaningRefused = false;         // the signature file is not vouched for
    std::optional<std::wstring> failure;  // an error no run expects ended this one
    TSweepTally sweep;
    int erased = 0;          // infected files erased
    int valuesRemoved = 0;   // start-up values deleted
    int foldersMissing = 0;  // /dossier: folders that could not be opened
    // With /degats: the walk for the documents the worm destroyed. The documents it finds
    // change no exit code; a folder it passes over counts as not checked.
    std::optional<TDamageTally> damage;
};

// What the run came to, for the exit code; the journal's part is the caller's. After an
// error no run expects, or with no signatures to trust, the counts say nothing: the run
// could not check, whatever they hold.
TCleanerOutcome RunOutcome(bool clean, const TConsoleTally& tally);
// The run's code without the journal: CleanerExitCode of RunOutcome.
int RunExitCode(bool clean, const TConsoleTally& tally);
// The summary lines after the run's own report, each ending in a line break.
std::wstring SummaryText(bool clean, const TConsoleTally& tally);
// The text /? prints.
std::wstring HelpText();
