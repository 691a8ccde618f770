// The cleaning's two removal operations. Both report their outcome and show nothing.
#pragma once

#include <windows.h>

#include <string>

#include "autorun_match.h"

// The machine-wide start-up key, under HKEY_LOCAL_MACHINE, spelled as the system is
// given it. A 32-bit program on 64-bit Windows sees its Wow6432Node view, where a
// 32-bit worm writes.
inline const std::wstring kAutorunKey =
    L"Software\\" + std::wstring(kRunKeyPath.begin(), kRunKeyPath.end()) + L"\\";

// Erases the file at `path` (given whole to the system, a final dot or a long path
// included): true when the system reports it erased. Nothing is changed beforehand or
// retried, so a read-only file or one that a process holds without sharing its
// deletion stays, and false is returned.
bool DeleteInfectedFile(const std::wstring& path);

// Deletes the first value of the start-up key that launches the file `fileName` of the
// folder `folder` (ValuesToRemove, with the system's expansion of environment
// variables, the folder as given and in its long and short forms, a bare name
// counting where the folder is the Windows folder, system or system32): true when
// such a value was found and deleted. Values are looked at in the key's own order;
// one whose data cannot be read names nothing. False when the key is missing or
// cannot be opened to read and delete values.
bool RemoveAutorunEntry(const std::wstring& folder, const std::wstring& fileName);
// The same for any key; RemoveAutorunEntry is this with the start-up key.
bool RemoveAutorunEntryUnder(HKEY root, const wchar_t* subKey, const std::wstring& folder,
                             const std::wstring& fileName);
