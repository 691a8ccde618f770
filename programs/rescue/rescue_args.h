#pragma once
// The command line of scourwell-rescue: [--clean] [--signatures FILE] WINDOWS_ROOT,
// --restaurer ID WINDOWS_ROOT, or --help, or --version.

#include "rescue_restore.h"
#include "rescue_run.h"

#include <filesystem>
#include <span>
#include <string>
#include <variant>

struct TRescueUsageError {
    std::string reason;
};
struct TRescueHelp {};
struct TRescueVersion {
    std::filesystem::path defaultSignatures;
};

using TRescueCommand =
    std::variant<TRescueUsageError, TRescueHelp, TRescueVersion, TRescueArgs, TRestoreArgs>;

// `args` excludes the program name; without --signatures, `defaultSignatures` is used.
TRescueCommand ParseRescueArgs(std::span<const std::string> args,
                               const std::filesystem::path& defaultSignatures);

inline constexpr char kRescueUsage[] =
    "usage : scourwell-rescue [--clean [--sans-copie]] [--degats] [--signatures FICHIER] RACINE_WINDOWS\n"
    "        scourwell-rescue --restaurer ID RACINE_WINDOWS\n"
    "        scourwell-rescue --help\n"
    "        scourwell-rescue --version\n";

// What --help says after the usage lines, the exit code table last.
std::string RescueHelpText();
