#pragma once
// A folder's entries one at a time, as the listing tells them (Linux): nothing is kept
// of an entry once it is visited, so that a folder of a million entries costs the
// time to list it and no memory for each.

#include <filesystem>
#include <functional>
#include <string_view>

enum class TEntryKind { Folder, File, Link, Other };

// Calls `visit` with each entry's name (without "." and "..") and kind, in the
// folder's own order, the kind as the listing gives it, else read without following a
// link; an entry that vanishes meanwhile is passed over. The folder is opened without
// marking it as read, where the system allows that. False when it cannot be opened or
// read to its end.
bool VisitFolder(const std::filesystem::path& folder,
                 const std::function<void(std::string_view name, TEntryKind kind)>& visit);
