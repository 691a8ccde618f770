// A run's files opened once: each is checked, read and, in a cleaning, erased through
// the one handle it was opened with, never by a second look-up of its path.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "sweep.h"

// Whether two final paths name one file: the file system ignores case.
bool SamePath(const std::wstring& a, const std::wstring& b);

// The path the system gives for what `handle` is open on, links and short names
// resolved (\\?\C:\Windows\System32\x.dll); nullopt when it gives none.
std::optional<std::wstring> FinalPath(HANDLE handle);

// Where the folder `folder` leads, links followed: its final path ending in a
// backslash; nullopt when it is missing, not a folder, or cannot be opened.
std::optional<std::wstring> ResolveFolder(const std::wstring& folder);

// Opens the file at `path` once, sharing everything, without following a link that
// the path ends in, and with the right to erase it when `forErase` (a file that
// refuses that right, being in use or protected, is opened to be read only and then
// cannot be erased). Null, with `why`, when it cannot be opened (Failed), when it is
// a link or another reparse point or not a plain file (Link), or when what was opened
// is not the file of that name directly in `resolvedFolder`, the folder's final path
// (Elsewhere).
std::unique_ptr<TOpenedFile> OpenListedFile(const std::wstring& path, const std::wstring& resolvedFolder,
                                            bool forErase, TUnread& why);
