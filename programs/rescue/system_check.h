#pragma once
// What scourwell-rescue needs of the running Linux, checked before it reads anything:
// /proc mounted (the hive is opened through /proc/self/fd) and a kernel that gives each
// file's mount ID (statx, Linux 5.8), by which the tool stays on the volume it is given.

#include <filesystem>
#include <string>

// Whether the tool can run here; false, with `why` in French, when something is missing.
// `root` is the volume, whose mount ID is asked for.
bool SystemServesTheTool(const std::filesystem::path& root, std::string& why);
