#pragma once
// A folder's entries, in name order so that output repeats from run to run. On Linux
// the folder is opened without marking it as read, where the system allows that.

#include <filesystem>
#include <vector>

// What an entry is, as the listing tells it. On Linux a link is a Link, whatever it
// points to; Windows lists a link by what it points to, a folder's own reparse point
// then to be asked of the folder (cli_link.h).
enum class TListedKind { File, Folder, Link, Other };

struct TListedEntry {
    std::filesystem::path path;
    TListedKind kind;
};

// Appends the folder's entries (without "." and "..") to `entries`, sorted by name;
// false when the folder cannot be opened or read to its end.
bool ListFolder(const std::filesystem::path& folder, std::vector<TListedEntry>& entries);
