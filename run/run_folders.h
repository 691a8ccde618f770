// Which folders each of the three cleaners walks and which files their listings pass
// over, decided here for all of them: folders are named relative to the Windows folder
// and to a user profile, and each front end only finds those and lists them.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The folders of the Windows folder that the programs on the running Windows walk, in
// order: its system and system32 folders, then the Windows folder itself ("").
inline constexpr std::wstring_view kLiveWindowsFolders[] = {L"system", L"system32", L""};
// The rescue tool's, on a volume: also SysWOW64, which 64-bit Windows shows a 32-bit
// program as system32, and Temp, the temporary folder of the system's own accounts,
// since no account runs there to give its own.
inline constexpr std::wstring_view kOfflineWindowsFolders[] = {L"system", L"system32", L"SysWOW64", L"",
                                                               L"Temp"};

// Where one generation of Windows keeps its user profiles and, in each, the profile's
// temporary folder.
struct TProfileLayout {
    std::wstring_view profiles;  // the folder at the system volume's root that holds them
    std::wstring_view temp;      // relative to a profile
};
// Oldest first.
inline constexpr TProfileLayout kProfileLayouts[] = {
    {L"Documents and Settings", L"Local Settings\\Temp"},  // Windows XP
    {L"Users", L"AppData\\Local\\Temp"},                   // Windows Vista and later
};

// What one cleaner walks and examines. The folders named on the console's command line
// come on top of these.
struct TRunFolders {
    std::span<const std::wstring_view> inWindows;  // relative to the Windows folder, in order
    bool accountTemp = false;   // the temporary folder of the account the run goes under, after them
    bool profileTemps = false;  // every user profile's temporary folder, after that
    // Whether a hidden or a system file is examined; otherwise the listing passes over it.
    bool hiddenAndSystem = false;
};

// The window program: the four folders, each file but hidden and system ones.
inline constexpr TRunFolders kWindowRun{kLiveWindowsFolders, true, false, false};
// The console cleaner: the same, and every profile's temporary folder (where the
// account may read them: an administrator or SYSTEM).
inline constexpr TRunFolders kConsoleRun{kLiveWindowsFolders, true, true, false};
// The rescue tool: every file, hidden and system ones too, where a worm may hide from
// Windows' own listing; a volume seen from Linux has no account running.
inline constexpr TRunFolders kRescueRun{kOfflineWindowsFolders, false, true, true};

// The folder `relative` of the Windows folder `windows` (given with or without its final
// backslash), ending in a backslash; "" gives the Windows folder itself.
std::wstring InWindowsFolder(const std::wstring& windows, std::wstring_view relative);

// The temporary folder of the profile at `profile`, ending in a backslash: the newest
// layout's that `isFolder` says is a folder (on Vista and later an XP profile's Local
// Settings leads to AppData\Local, and is not a second spelling to walk); nullopt when
// none is.
std::optional<std::wstring> ProfileTempFolder(const std::wstring& profile,
                                              const std::function<bool(const std::wstring&)>& isFolder);

// The names along a relative Windows path: "AppData\Local\Temp" gives AppData, Local, Temp.
std::vector<std::wstring> PathNames(std::wstring_view relative);
