#pragma once
// scourwell-rescue: finds, and with --clean removes, the worm on a Windows system
// volume mounted on Linux while Windows is not running: the infected files in the
// folders the program examines, and the start-up values that launch them.

#include "cleaner_exit.h"
#include "cleaning_lock.h"
#include "rescue_sweep.h"

#include <filesystem>
#include <iosfwd>
#include <optional>

struct TRescueArgs {
    bool clean = false;
    bool damage = false;     // --degats: also the documents the worm destroyed, on the whole volume
    bool keepCopies = true;  // without --sans-copie: each file erased is first kept in the quarantine
    std::filesystem::path signatureFile;
    std::filesystem::path root;  // the mounted volume
};

// Prints the report on `out` and any refusal on `err`; returns the exit code (the
// cleaners' table, cleaner_exit.h).
int RunRescue(const TRescueArgs& args, std::ostream& out, std::ostream& err);

// The volume as named, without a trailing slash, so that paths below it print plainly.
std::filesystem::path VolumeRoot(const std::filesystem::path& named);
// Whether a run can take place on the volume at `root`: what the tool needs of the
// system is there and, for a run that changes the volume (`change`), it is not mounted
// read-only; false after saying why on `err`.
bool VolumeServes(const std::filesystem::path& root, bool change, std::ostream& err);
// The Windows installation of the volume at `root` and its SOFTWARE hive read, for a run
// that changes the volume (`change`, holding `lock` from before the hive is read) or
// only reads it; nullopt, after saying why on `err`, when there is none to work on (no
// installation, another run changing it, a hive unreadable, not its own, or, for a
// change, left open by Windows; a run that only reads is warned of that).
std::optional<TOfflineSystem> OpenInstallation(const std::filesystem::path& root, bool change,
                                               std::optional<TCleaningLock>& lock, std::ostream& err);
