#pragma once
// A registry hive of the offline system, read and changed through libhivex. The hive
// is always opened from a copy of its bytes in memory, never from the file on the
// volume: reading leaves the file untouched (not even its access time), and what is
// changed, and backed up, is exactly what was read.

#include <hivex.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// One value of a key, as read.
struct THiveValue {
    hive_value_h handle = 0;
    std::string name;  // UTF-8; the default value's name is ""
    hive_type type = hive_t_REG_NONE;
    std::size_t size = 0;  // of its data, in bytes
    // The data of a REG_SZ or REG_EXPAND_SZ value as UTF-8, up to its first NUL;
    // empty for other types and for a string libhivex cannot read.
    std::optional<std::string> text;
    // What libhivex could not read of it: "" when all, else "nom" (its name does not
    // decode, `name` is then empty) or "texte" (a string whose data does not decode).
    std::string unreadable;
};

// The most data one cell of a value holds in a hive of format 1.4 or later; more is
// kept as "big data" (a "db" record and segments), which libhivex reads but would
// write back as one cell.
inline constexpr std::size_t kMaxValueCell = 16344;

class THive {
  public:
    // Opens the hive held in `bytes`; `writable` allows SetValuesExcept and Commit.
    // nullptr, with `why` set, when libhivex refuses it.
    static std::unique_ptr<THive> FromBytes(const std::string& bytes, bool writable, std::string& why);
    ~THive();
    THive(const THive&) = delete;
    THive& operator=(const THive&) = delete;

    // The key at `path` (names separated by backslashes, compared without case, as
    // Windows does), or 0 when it is missing.
    hive_node_h Find(std::string_view path) const;
    // The key's values in their stored order; nullopt, with `why`, when libhivex
    // cannot list them (a damaged list, or more values than it reads).
    std::optional<std::vector<THiveValue>> Values(hive_node_h key, std::string& why) const;
    // A string value's text, or nullopt when the key or value is missing or not a string.
    std::optional<std::string> Text(std::string_view keyPath, std::string_view name) const;
    // Keeps every value of `key` as it is (name, type and bytes) except those in
    // `removed`; false, with `why`, when libhivex refuses, or when a value that stays
    // could not be written back as it is (a name that does not decode, data over
    // kMaxValueCell bytes).
    bool SetValuesExcept(hive_node_h key, const std::set<hive_value_h>& removed, std::string& why);
    // Writes the whole hive to a new file `path`.
    bool Commit(const std::string& path, std::string& why);

  private:
    explicit THive(hive_h* handle) : handle_(handle) {}
    hive_h* handle_;
};

// Whether the hive was left in the middle of a write (its two sequence numbers
// differ): Windows did not close it, being hibernated, stopped by a crash or a power
// loss, or still running; part of its state then lies in the .LOG files beside it.
bool HiveIsDirty(std::string_view bytes);
