#pragma once
// Registry hives made for a test: the smallest valid hive file, written byte by byte
// from the hive format, then filled with keys and values through libhivex.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The bytes of an empty hive: the base block, one bin holding the root key ("ROOT",
// no subkey, no value) and its security record, the rest of the bin a free cell.
std::string EmptyHiveBytes();

// One value to set: a name, a registry type (1 REG_SZ, 2 REG_EXPAND_SZ, 4 REG_DWORD...)
// and its data bytes as stored.
struct TPlannedValue {
    std::string name;
    int type = 1;
    std::string data;
};
// A key, by its path below the root (backslashes), and its values.
struct TPlannedKey {
    std::string path;
    std::vector<TPlannedValue> values;
};

// A string value's stored bytes: the UTF-8 text as UTF-16LE, with its closing NUL.
std::string RegistryString(const std::string& utf8);

// Writes the empty hive to `path`, opens it with libhivex for writing, adds each key
// (and the keys on its way), sets its values and commits. Throws on any failure.
void WriteHive(const std::filesystem::path& path, const std::vector<TPlannedKey>& keys);

// Marks the hive file as left in the middle of a write, as Windows leaves it when it
// is not shut down: its two sequence numbers differ (the checksum set to match).
void MarkHiveDirty(const std::filesystem::path& path);

// Little-endian words inside a hive's bytes, and the base block's checksum made to
// match its first 508 bytes, for tests that change a hive by hand.
void Put32(std::string& bytes, std::size_t at, std::uint32_t value);
std::uint32_t Get32(const std::string& bytes, std::size_t at);
void SetChecksum(std::string& hive);
