// Which values of the machine-wide start-up key launch an infected file, and so go
// with it: the one rule behind the removal of start-up values, free of the registry
// and of Win32, shared by the program's cleaning and the offline rescue tool. Each
// of them reads the values and the folder's spellings its own way, asks
// ValuesToRemove, and deletes what it answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The start-up key below HKLM\SOFTWARE, and the node under which 64-bit Windows
// keeps the 32-bit programs' view of it. ASCII, so that either side widens it as is.
inline constexpr std::string_view kRunKeyPath = "Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::string_view kWow64Node = "Wow6432Node";

// The registry's numbers for the two string types, the same in Win32 and in a hive.
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;

// One value of the start-up key as read: the default value's name is "".
struct TStartupEntry {
    std::wstring name;
    std::uint32_t type = 0;
    std::wstring data;  // as stored, NULs included
};

// Where the infected file lies, as one view of the start-up key sees it.
struct TFileFolder {
    // The folder's spellings, each ending in a backslash: as listed, long, short...
    std::vector<std::wstring> spellings;
    // Whether Windows looks there for a command given by its bare name: the Windows
    // folder, its system and system32 folders (SysWOW64 standing for system32 in the
    // 32-bit view), as BareNamesFindFiles decides. A bare name in a value launches no
    // file of a temp folder.
    bool searchedForCommands = false;
};

// Which of the values that launch the file go: the first, or every one. Each cleaner's
// choice is its constant in startup_policy.h.
enum class TRemovalKind { FirstMatch, EveryMatch };

// A value's text with its %VARIABLES% replaced as Windows would when it starts it.
using TExpand = std::function<std::wstring(std::wstring_view)>;

// True when the command line `data`, its environment variables already expanded,
// launches the file `fileName` of `folder`. Its paths are compared as Windows
// resolves them (ResolvedCommandPaths: "/" as "\", repeated separators as one, "."
// and ".." segments of a full path resolved), ASCII letters without case.
// The name must stand whole: what follows it is the end of the data, a blank or one
// of " ' , ; and what precedes it is either
// - one of the folder's spellings, itself preceded by the start of the data, a blank,
//   a quote or =; or
// - nothing but blanks and an opening quote, the name standing bare as the command,
//   and only where Windows looks for bare commands (folder.searchedForCommands).
// A name after another folder, or bare anywhere else (an argument of another
// program), launches another file: no match, so that in doubt nothing is removed.
// An empty file name names nothing.
bool NamesFile(std::wstring_view data, std::wstring_view fileName, const TFileFolder& folder);

// The indexes in `values` of those that go with the infected file `fileName` of
// `folder`: string values (REG_SZ, REG_EXPAND_SZ) whose data, up to its first NUL and
// through `expand`, launches the file by NamesFile. In the values' own order; the
// first of them alone for TRemovalKind::FirstMatch.
std::vector<std::size_t> ValuesToRemove(std::span<const TStartupEntry> values, std::wstring_view fileName,
                                        const TFileFolder& folder, TRemovalKind kind, const TExpand& expand);
