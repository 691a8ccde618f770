// Windows path text, the same on every system that handles it.
#pragma once

#include <string>
#include <string_view>

// The folder with a backslash appended when it does not end in one.
std::wstring WithBackslash(std::wstring folder);

// Whether `path` is a full path, which names the same place from any current folder
// and drive: a drive path (C:\...) or a share (\\server\share...). "C:x", "\x" and
// "x" depend on where the program runs.
bool IsAbsolutePath(std::wstring_view path);
