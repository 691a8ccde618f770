#pragma once
// The short (8.3) spelling of a path on the volume, from the DOS names NTFS keeps
// beside long names: Windows XP's %TEMP% is C:\DOCUME~1\<user>\LOCALS~1\Temp, so a
// start-up value written through it names the folder that way.

#include <filesystem>
#include <optional>
#include <string>

struct TInstallation;

// The path below the volume's root as Windows names it, each name that has a DOS name
// replaced by it, as the mount shows it (ntfs-3g: the `system.ntfs_dos_name` extended
// attribute); nullopt when no name on the way has one, or the mount shows none.
std::optional<std::wstring> ShortWindowsPath(const TInstallation& installation,
                                             const std::filesystem::path& mounted);
