#pragma once
// The command line of sfdat, parsed into one command's arguments.

#include "sfdat.h"

#include "cli_print.h"

#include <filesystem>
#include <span>
#include <string>
#include <variant>

// A command line that names no known command or lacks what its command needs.
struct TUsageError {
    std::string reason;
};

// "--help" or "-h" as the command.
struct THelpRequest {};

// "--version" as the command.
struct TVersionRequest {};

using TParsedArgs =
    std::variant<TUsageError, THelpRequest, TVersionRequest, TBuildArgs, TListArgs, TScanArgs>;

// `args` excludes the program name.
TParsedArgs ParseArgs(std::span<const std::filesystem::path> args);
