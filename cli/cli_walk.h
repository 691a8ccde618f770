#pragma once
// The files that one path named to a scanning tool stands for.

#include <filesystem>
#include <functional>
#include <string_view>

// Calls `visitFile(file, "")` for each file to scan and `visitFile(path, reason)` for
// a path that cannot be scanned or walked. A file is visited as given; a folder's
// regular files in name order, and with `recursive` its subfolders' (not followed
// through links) in the same order, each at its place by name. Inside a folder,
// whatever is neither (pipes, sockets, devices, broken links, link loops) is passed
// over unvisited; a target that is none of them is visited with its reason.
void WalkTarget(const std::filesystem::path& target, bool recursive,
                const std::function<void(const std::filesystem::path&, std::string_view reason)>& visitFile);
