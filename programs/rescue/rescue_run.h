#pragma once
// scourwell-rescue: finds, and with --clean removes, the worm on a Windows system
// volume mounted on Linux while Windows is not running: the infected files in the
// folders the program examines, and the start-up values that launch them.

#include <filesystem>
#include <iosfwd>

struct TRescueArgs {
    bool clean = false;
    bool damage = false;  // --degats: also the documents the worm destroyed, on the whole volume
    std::filesystem::path signatureFile;
    std::filesystem::path root;  // the mounted volume
};

// Exit status: nothing found.
inline constexpr int kExitClean = 0;
// Something found (and with --clean, all of it removed).
inline constexpr int kExitFound = 1;
// Something could not be read or removed, or the run could not take place.
inline constexpr int kExitTrouble = 2;

// Prints the report on `out` and any refusal on `err`; returns the exit status.
int RunRescue(const TRescueArgs& args, std::ostream& out, std::ostream& err);
