#pragma once
// A run of the tool stopped at a chosen point, as a killed run or a power loss would
// stop it: the process is traced, and killed when it first asks to erase a file.

#include "tool_process.h"

#include <filesystem>
#include <vector>

// Runs `program` with `args` and kills it (SIGKILL) on its first call to erase a file
// (unlink or unlinkat), before the call is made; its output goes through files in
// `scratch`. exitCode is -1 when it was killed, else its own status.
TToolRun RunKilledAtFirstErase(const std::filesystem::path& program,
                               const std::vector<std::filesystem::path>& args,
                               const std::filesystem::path& scratch);
