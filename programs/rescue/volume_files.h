#pragma once
// File operations on the mounted volume: reading without marking a file as read,
// writing a new file that never replaces an existing one, and what tells the file
// scanned from one put in its place (the erase is in volume_erase.h).

#include "descriptor_posix.h"

#include <sys/stat.h>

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

// What tells the file that was scanned from one put in its place, or changed, since:
// its device and inode, its size and its modification time.
struct TFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    static TFileIdentity Of(const struct stat& info);
    bool operator==(const TFileIdentity& other) const;
};
