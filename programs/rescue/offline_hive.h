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

// What of a value libhivex could not read, or the tool would not.
enum class TValueUnread {
    None,
    Type,     // its type and size
    Name,     // its name does not decode; `name` is then empty
    Text,     // a string whose data does not decode
    TooLong,  // a string of more than kMaxCommandLineBytes, not read
    Budget,   // not read, nor its name: the hive's text budget is spent
};

// One value of a key, as read.
struct THiveValue {
    hive_value_h handle = 0;
    std::string name;  // UTF-8; the default value's name is ""
    hive_type type = hive_t_REG_NONE;
    std::size_t size = 0;  // of its data, in bytes
    // The data of a REG_SZ or REG_EXPAND_SZ value as UTF-8, up to its first NUL;
    // empty for other types and for a string that was not read.
    std::optional<std::string> text;
    TValueUnread unread = TValueUnread::None;
};

// The longest command line Windows starts is 32,767 characters: a string value whose
// data is longer, in UTF-16 with its closing NUL, launches nothing and is not read.
inline constexpr std::size_t kMaxCommandLineBytes = 2 * (32767 + 1);

// The most text (names and string data, as UTF-8) the tool reads from one hive. A
// small crafted hive can make libhivex produce far more: many values, or many
// entries of a list, may share one record that claims megabytes. Real keys of the
// kinds read here hold a few kilobytes.
inline constexpr std::size_t kHiveTextBudget = std::size_t{4} << 20;
// Why what lies past that budget is not read, in French.
inline constexpr char kHiveTextBudgetSpent[] =
    "la ruche a déjà fourni les 4 Mio de texte que l'outil en lit au plus";

// A key on the way to one looked for whose subkeys libhivex cannot list (a damaged
// list, or a list that holds fewer subkeys than the key declares).
struct TUnreadableKey {
    std::string path;  // below the hive's root
    std::string why;   // in French
};

// A key looked for: found, missing (node 0, nothing unreadable), or beyond a key that
// could not be read.
struct TKeyLookup {
    hive_node_h node = 0;
    std::optional<TUnreadableKey> unreadable;
};

// A string value looked for in a key: its text, or nothing; `unreadable` set when a
// key on the way could not be read.
struct TTextLookup {
    std::optional<std::string> text;
    std::optional<TUnreadableKey> unreadable;
};

// The most data one cell of a value holds in a hive of format 1.4 or later; more is
// kept as "big data" (a "db" record and segments), which libhivex reads but would
// write back as one cell.
inline constexpr std::size_t kMaxValueCell = 16344;

// A value to add to a key: its name (UTF-8), type and data as stored.
struct TNewValue {
    std::string name;
    hive_type type = hive_t_REG_SZ;
    std::string data;
};

class THive {
  public:
    // Opens the hive held in `bytes`; `writable` allows SetValues and Commit.
    // nullptr, with `why` set, when libhivex refuses it.
    static std::unique_ptr<THive> FromBytes(const std::string& bytes, bool writable, std::string& why);
    ~THive();
    THive(const THive&) = delete;
    THive& operator=(const THive&) = delete;

    // The key at `path` (names separated by backslashes, compared without case, as
    // Windows does).
    TKeyLookup Find(std::string_view path) const;
    // The key's values in their stored order; nullopt, with `why` in French, when
    // libhivex cannot list them (a damaged list, or more values than it reads). Names
    // and string data count against kHiveTextBudget.
    std::optional<std::vector<THiveValue>> Values(hive_node_h key, std::string& why) const;
    // A string value's text; no text when the key or value is missing, is not a
    // string, or cannot be read.
    TTextLookup Text(std::string_view keyPath, std::string_view name) const;
    // Keeps every value of `key` as it is (name, type and bytes) except those in
    // `removed`, and adds `added` after them; false, with `why`, when libhivex refuses,
    // or when a value that stays could not be written back as it is (a name that does
    // not decode, data over kMaxValueCell bytes).
    bool SetValues(hive_node_h key, const std::set<hive_value_h>& removed,
                   const std::vector<TNewValue>& added, std::string& why);
    // Writes the whole hive to a new file `path`.
    bool Commit(const std::string& path, std::string& why);

  private:
    explicit THive(hive_h* handle) : handle_(handle) {}
    // Takes `bytes` from what is left of kHiveTextBudget; false when it is spent.
    bool Charge(std::size_t bytes) const;
    // The value's name, or nullopt when it does not decode or the budget is spent.
    std::optional<std::string> Name(hive_value_h value, TValueUnread& unread) const;
    // Reads a string value's text into `value`, or says why not in `value.unread`.
    void ReadText(THiveValue& value) const;

    hive_h* handle_;
    mutable std::size_t textLeft_ = kHiveTextBudget;
};

// Whether the hive was left in the middle of a write (its two sequence numbers
// differ): Windows did not close it, being hibernated, stopped by a crash or a power
// loss, or still running; part of its state then lies in the .LOG files beside it.
bool HiveIsDirty(std::string_view bytes);
