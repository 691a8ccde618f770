#pragma once
// Whether a folder entry leads elsewhere: a symbolic link, or on Windows any
// reparse point (junctions and mount points included). A recursive scan does not
// enter one, so that a link pointing up the tree cannot make the walk endless.

#include <filesystem>

bool IsLinkOrReparsePoint(const std::filesystem::path& path);
