#pragma once
// The Windows installation on a mounted volume: its folders found without regard to
// case (the volume is case-sensitive as Linux mounts it, Windows is not), and each
// mounted path named as Windows names it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Whether an entry named `entry` on the volume is `name` as Windows compares names here:
// the same bytes but for the case of ASCII letters.
bool SameWindowsName(std::string_view entry, std::string_view name);

// The entries of `folder` named `name` in any case (ASCII letters), in name order:
// real folders only, never a link (a junction as the mount shows it may lead off the
// volume). A case-sensitive volume may hold several.
std::vector<std::filesystem::path> FindFolders(const std::filesystem::path& folder, std::string_view name);
// The regular file of `folder` named `name` in any case; the first in name order.
std::optional<std::filesystem::path> FindFile(const std::filesystem::path& folder, std::string_view name);

struct TInstallation {
    std::filesystem::path root;     // the mounted volume
    std::filesystem::path windows;  // the Windows folder on it
    std::filesystem::path hive;     // <Windows>/System32/config/SOFTWARE
    std::wstring drive;             // "C:", set from the hive's SystemRoot
};

// The one folder at the volume's root that holds System32\config\SOFTWARE (in any
// case), whatever its own name (WINDOWS, Windows, WINNT...). nullopt, with `why`
// naming what is missing, when there is none, or more than one.
std::optional<TInstallation> FindInstallation(const std::filesystem::path& root, std::string& why);

// A path below the volume's root as Windows names it: the drive, then each name with
// the case the volume gives it, separated by backslashes.
std::wstring WindowsPath(const TInstallation& installation, const std::filesystem::path& mounted);

// The folders whose files are examined, in order, as kRescueRun names them:
// <Windows>\system, \system32, \SysWOW64, <Windows>, <Windows>\Temp, then each
// profile's temporary folder under Documents and Settings and Users (kProfileLayouts),
// every name found in any case. Missing ones are left out. Each may be a symbolic
// link, which the caller must not follow; the folders on the way to them never are.
std::vector<std::filesystem::path> FoldersToScan(const TInstallation& installation);
