#pragma once
// File operations on the mounted volume: reading without marking a file as read,
// writing a new file that never replaces an existing one, and erasing a file that
// carries the Windows read-only attribute.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The whole file, opened without changing its access time where the system allows
// it; nullopt, with `why`, when it cannot be read or holds more than `limit` bytes.
std::optional<std::string> ReadQuietly(const std::filesystem::path& path, std::string& why,
                                       std::size_t limit = SIZE_MAX);

// Creates `path`, which must not exist yet, holding `bytes`, and flushes it to the
// disk; false, with `why` and nothing left behind, when that fails.
bool WriteNewFile(const std::filesystem::path& path, const std::string& bytes, std::string& why);

// Flushes a file, or a folder's list of names after a rename, to the disk.
bool FlushToDisk(const std::filesystem::path& path);

// Erases a file. Where the mount refuses because the file is read-only, the read-only
// mark is lifted first and put back when the erase still fails: the NTFS attribute
// word where the mount exposes it (ntfs-3g and ntfs3: the `system.ntfs_attrib_be`
// extended attribute), else the owner's write permission (ntfs3 shows the attribute
// that way). False, with `why`, when the file stays.
bool EraseFile(const std::filesystem::path& path, std::string& why);
