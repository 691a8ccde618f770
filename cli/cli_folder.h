#pragma once
// A folder's entries, in name order so that output repeats from run to run. On Linux
// the folder is opened without marking it as read, where the system allows that.

#include <filesystem>
#include <vector>

// Appends the folder's entries (without "." and "..") to `entries`, sorted by name;
// false when the folder cannot be opened or read to its end.
bool ListFolder(const std::filesystem::path& folder, std::vector<std::filesystem::directory_entry>& entries);
