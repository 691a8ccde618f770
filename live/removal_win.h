// The cleaning's two removal operations. Both report their outcome and show nothing.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "autorun_match.h"
#include "startup_policy.h"
#include "sweep.h"

// The machine-wide start-up key, under HKEY_LOCAL_MACHINE, spelled as the system is
// given it. A 32-bit program on 64-bit Windows sees its Wow6432Node view, where a
// 32-bit worm writes.
inline const std::wstring kAutorunKey =
    L"Software\\" + std::wstring(kRunKeyPath.begin(), kRunKeyPath.end()) + L"\\";

// Erases the infected file through the opening it was read by (OpenListedFile), never
// by its path again. Nothing is changed beforehand or retried, so a read-only file or
// one that a process holds without sharing its deletion stays (Refused); a file with
// other names (hard links) loses this one and keeps its data under them (NameOnly).
TErase DeleteInfectedFile(TOpenedFile& file);

// Deletes the values of the machine's start-up key that launch the file `fileName` of
// the folder `folder`, as `policy` says: in the program's own view or in both, the
// first or every one in each (ValuesToRemove, with the system's expansion of
// environment variables, the folder as given and in its long and short forms, a bare
// name counting where BareNamesFindFiles says the view looks for commands). In the
// 64-bit view of a 32-bit program on 64-bit Windows, the folder is named as 64-bit
// programs see it (the system32 this program is shown is their SysWOW64, and a bare
// name there is no command of theirs). The number of values deleted.
int RemoveStartupValues(const TStartupPolicy& policy, const std::wstring& folder,
                        const std::wstring& fileName);
// The same in one key `subKey` of `root`, in the registry view `view` (0: the
// process's own, or KEY_WOW64_32KEY, KEY_WOW64_64KEY). Values are looked at in the
// key's own order; one whose data cannot be read names nothing. 0 when the key is
// missing or cannot be opened to read and delete values.
int RemoveStartupValuesUnder(HKEY root, const wchar_t* subKey, const std::wstring& folder,
                             const std::wstring& fileName, REGSAM view, TRemovalKind kind);

// A start-up value found to launch an infected file, as it stood when found: where it
// is, and its name, type and bytes, so that it can be kept before it goes.
struct TFoundStartupValue {
    HKEY root = nullptr;
    std::wstring subKey;
    REGSAM view = 0;  // 0: the process's own, or KEY_WOW64_32KEY, KEY_WOW64_64KEY
    std::wstring name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

// The values RemoveStartupValues would delete, found and read, none deleted.
std::vector<TFoundStartupValue> FindStartupValues(const TStartupPolicy& policy, const std::wstring& folder,
                                                  const std::wstring& fileName);
std::vector<TFoundStartupValue> FindStartupValuesUnder(HKEY root, const std::wstring& subKey,
                                                       const std::wstring& folder,
                                                       const std::wstring& fileName, REGSAM view,
                                                       TRemovalKind kind);
// Deletes the value found, only while it still holds the type and bytes it was found
// with (the bytes kept of it are then those it had); false when it stays.
bool RemoveFoundStartupValue(const TFoundStartupValue& value);
// The view a kept copy's record names for a value found in `view`: 32 or 64.
std::uint32_t RecordedView(REGSAM view);
