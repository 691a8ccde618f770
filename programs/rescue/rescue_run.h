#pragma once
// scourwell-rescue: finds, and with --clean removes, the worm on a Windows system
// volume mounted on Linux while Windows is not running: the infected files in the
// folders the program examines, and the start-up values that launch them.

#include "cleaner_exit.h"

#include <filesystem>
#include <iosfwd>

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
