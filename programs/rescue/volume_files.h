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

// The registry hive in the file at `path`, opened without changing its access time
// where the system allows it: its base block and the bins that block declares, which
// is all of the hive. What the file holds past them (room Windows grew it by, zeros
// mostly) is not read, so that a file padded to any length costs what its hive does.
// A file that does not start with a hive's base block is read up to one block's
// length, for libhivex to refuse. nullopt, with `why`, when it cannot be read or its
// hive holds more than `limit` bytes.
std::optional<std::string> ReadHiveQuietly(const std::filesystem::path& path, std::string& why,
                                           std::size_t limit);

// Creates `path`, which must not exist yet, holding `bytes`, and flushes it to the
// disk; false, with `why` and nothing left behind, when that fails. With `tailOf`, the
// bytes of that file past the first bytes.size() follow, as that file now holds them,
// every block of zeros left a hole: a copy of a file mostly made of holes takes no more
// room than it.
bool WriteNewFile(const std::filesystem::path& path, const std::string& bytes, std::string& why,
                  const std::filesystem::path* tailOf = nullptr);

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
