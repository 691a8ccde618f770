// One run of the console cleaner: the program's run (its plan, folders, erase and
// start-up rule), with the signatures that the bytes of sf.dat hold, over the four
// folders, every profile's temporary folder when it may read them, and the folders named
// on the command line, its report written as it goes.
// Erases and removals are counted into `tally` as they are made, so that they stand when
// an error ends the run part-way.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "console_options.h"
#include "console_report.h"
#include "console_text.h"

// `signatureFile`: the bytes of sf.dat as they were read and hashed.
void RunConsoleCleaner(const TConsoleOptions& options, std::span<const std::uint8_t> signatureFile,
                       TRunLines& out, TConsoleTally& tally);

// The folder a /dossier: names, as a full path ending in a backslash; nullopt when it is
// not a folder that exists.
std::optional<std::wstring> FullFolder(const std::wstring& given);

// Whether the process runs as SYSTEM or with the Administrators group in its token.
bool RunsAsAdministratorOrSystem();
