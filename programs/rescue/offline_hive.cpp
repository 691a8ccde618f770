/*
 * Opens, reads and edits one registry hive through libhivex, working on an in-memory copy of its
 * bytes. FromBytes yields the object; Find walks a path to a key's node, which Values lists and
 * SetValues rewrites. Edits stay in the libhivex handle until Commit writes the hive out. Find and
 * Values draw on one text budget, textLeft_, that lasts as long as the object and is not refilled,
 * so an early costly read can leave later ones with nothing.
 */
#include "offline_hive.h"

#include "ascii_case.h"
#include "descriptor_posix.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Memory that libhivex allocated for its caller.
struct TFree {
    // libhivex allocates its strings and arrays with malloc, so they go back through free, not
    // delete.
    void operator()(void* memory) const { std::free(memory); }
};
using THeld = std::unique_ptr<char, TFree>;

// `what`, and the system's reason for the last failure.
std::string Reason(std::string_view what) {
    // Reads errno, so call it straight after the failing call. A caller that zeroed errno first
    // gets "raison inconnue" when the library failed without setting it.
    return std::string(what) + " (" + (errno != 0 ? std::strerror(errno) : "raison inconnue") + ")";
}

// An anonymous in-memory file; closes on leaving.
class TMemoryFile {
  public:
    TMemoryFile() : file_(::memfd_create("scourwell-hive", MFD_CLOEXEC)) {}

    // A memfd_create that failed shows up here, as a negative descriptor, since the constructor
    // reports nothing.
    bool Fill(const std::string& bytes) { return file_.Get() >= 0 && WriteAll(file_.Get(), bytes); }
    // A name under which the file can be opened again.
    std::string Name() const { return "/proc/self/fd/" + std::to_string(file_.Get()); }

  private:
    TDescriptor file_;
};

// Reads four bytes as a little-endian number: 01 02 00 00 gives 0x0201, or 513. The caller must
// make sure that at + 4 does not pass the end. The cast to unsigned char keeps a byte of 0x80 or
// more from being sign-extended over the others.
std::uint32_t Word(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

}  // namespace

std::unique_ptr<THive> THive::FromBytes(const std::string& bytes, bool writable, std::string& why) {
    TMemoryFile copy;
    if (!copy.Fill(bytes)) {
        why = Reason("pas de mémoire pour une copie de la ruche");
        return nullptr;
    }
    // The memory file closes when this function returns, while the handle lives on: libhivex opens
    // the name itself and does not depend on our descriptor.
    hive_h* handle = hivex_open(copy.Name().c_str(), writable ? HIVEX_OPEN_WRITE : 0);
    if (handle == nullptr) {
        why = Reason("libhivex la refuse");
        return nullptr;
    }
    return std::unique_ptr<THive>(new THive(handle));
}

// Changes that were not committed are dropped with the handle.
THive::~THive() {
    hivex_close(handle_);
}

// Takes one name off the front of the path per turn and descends into the matching subkey. An
// empty path gives the root.
TKeyLookup THive::Find(std::string_view path) const {
    hive_node_h node = hivex_root(handle_);
    // Empty, but pointing at the start of the path, so that it can later be widened over the same
    // characters.
    std::string_view walked = path.substr(0, 0);
    while (node != 0 && !path.empty()) {
        const std::size_t end = path.find('\\');
        const std::string_view wanted = path.substr(0, end);
        // Cleared so that Reason does not report an error left by some earlier call.
        errno = 0;
        const std::unique_ptr<hive_node_h, TFree> children(hivex_node_children(handle_, node));
        if (!children) {
            return {0, TUnreadableKey{std::string(walked), Reason("libhivex ne lit pas ses sous-clés")}};
        }
        // A subkey whose name does not decode may be the one looked for: the key is
        // then unreadable, unless another subkey has that name.
        std::optional<TUnreadableKey> unnamed;
        // From here zero means "no match yet"; the list of children itself ends with a zero
        // handle.
        node = 0;
        for (const hive_node_h* child = children.get(); *child != 0 && node == 0; ++child) {
            const THeld name{hivex_node_name(handle_, *child)};
            if (!name) {
                unnamed = {std::string(walked), "le nom d'une de ses sous-clés ne se lit pas"};
            } else if (!Charge(std::strlen(name.get()))) {
                // A spent budget ends the search at once, unlike a name that does not decode,
                // which leaves the other subkeys to be tried.
                return {0, TUnreadableKey{std::string(walked), kHiveTextBudgetSpent}};
            } else if (EqualIgnoringAsciiCase(name.get(), wanted)) {
                node = *child;
            }
        }
        if (node == 0) {
            return {0, unnamed};
        }
        // Widens the view over the separator and the name just matched. For "Software\Run" the
        // size goes from 0 to 8, then to 8 + 1 + 3 = 12.
        walked = std::string_view(walked.data(), walked.size() + (walked.empty() ? 0 : 1) + wanted.size());
        path.remove_prefix(end == std::string_view::npos ? path.size() : end + 1);
    }
    return {node, std::nullopt};
}

// A refusal also empties the budget: with 10 bytes left, a request for 12 fails, and so does a
// later one for 5. This keeps short texts from slipping through after a long one was turned down.
bool THive::Charge(std::size_t bytes) const {
    if (bytes > textLeft_) {
        textLeft_ = 0;
        return false;
    }
    textLeft_ -= bytes;
    return true;
}

std::optional<std::string> THive::Name(hive_value_h value, TValueUnread& unread) const {
    const THeld name{hivex_value_key(handle_, value)};
    if (!name) {
        unread = TValueUnread::Name;
        return std::nullopt;
    }
    if (!Charge(std::strlen(name.get()))) {
        unread = TValueUnread::Budget;
        return std::nullopt;
    }
    return std::string(name.get());
}

std::optional<std::vector<THiveValue>> THive::Values(hive_node_h key, std::string& why) const {
    errno = 0;
    const std::unique_ptr<hive_value_h, TFree> handles(hivex_node_values(handle_, key));
    if (!handles) {
        why = Reason("libhivex ne lit pas ses valeurs");
        return std::nullopt;
    }
    std::vector<THiveValue> values;
    for (const hive_value_h* value = handles.get(); *value != 0; ++value) {
        THiveValue read{*value, "", hive_t_REG_NONE, 0, std::nullopt, TValueUnread::None};
        // Tested before the name is decoded, as decoding is the cost being limited. The value is
        // still listed, by handle alone, so the result has one entry per stored value.
        if (textLeft_ == 0) {
            read.unread = TValueUnread::Budget;
        } else if (hivex_value_type(handle_, *value, &read.type, &read.size) != 0) {
            read.unread = TValueUnread::Type;
        } else if (auto name = Name(*value, read.unread)) {
            read.name = std::move(*name);
            ReadText(read);
        }
        // ReadText may run out after the name was read; clearing it keeps the rule that Budget
        // comes with an empty name.
        if (read.unread == TValueUnread::Budget) {
            read.name.clear();
        }
        values.push_back(std::move(read));
    }
    return values;
}

void THive::ReadText(THiveValue& value) const {
    if (value.type != hive_t_REG_SZ && value.type != hive_t_REG_EXPAND_SZ) {
        return;
    }
    if (value.size > kMaxCommandLineBytes) {
        value.unread = TValueUnread::TooLong;
        return;
    }
    // The UTF-8 text takes at most 3 bytes for each 2 of UTF-16, so the budget is
    // checked before libhivex is asked for it.
    if (textLeft_ < value.size / 2 * 3) {
        textLeft_ = 0;
        value.unread = TValueUnread::Budget;
        return;
    }
    if (const THeld text{hivex_value_string(handle_, value.handle)}) {
        Charge(std::strlen(text.get()));
        value.text = text.get();
    } else {
        value.unread = TValueUnread::Text;
    }
}

TTextLookup THive::Text(std::string_view keyPath, std::string_view name) const {
    const TKeyLookup key = Find(keyPath);
    if (key.node == 0) {
        return {std::nullopt, key.unreadable};
    }
    std::string why;
    // A key whose values cannot be listed counts as empty here, and the reason is dropped. A value
    // of the right name but without text is passed over.
    for (const THiveValue& value : Values(key.node, why).value_or(std::vector<THiveValue>{})) {
        if (value.text && EqualIgnoringAsciiCase(value.name, name)) {
            return {value.text, std::nullopt};
        }
    }
    return {};
}

// libhivex replaces a key's values as a whole, so the ones that stay are collected again beside
// the new ones. The hive changes only in the last call; an earlier return leaves it as it was.
bool THive::SetValues(hive_node_h key, const std::set<hive_value_h>& removed,
                      const std::vector<TNewValue>& added, std::string& why) {
    std::vector<THeld> held;  // the names and bytes, alive until the call returns
    std::vector<hive_set_value> kept;
    const std::unique_ptr<hive_value_h, TFree> handles(hivex_node_values(handle_, key));
    if (!handles) {
        why = Reason("libhivex ne lit pas les valeurs de la clé");
        return false;
    }
    for (const hive_value_h* value = handles.get(); *value != 0; ++value) {
        if (removed.contains(*value)) {
            continue;
        }
        hive_set_value set{};
        held.emplace_back(hivex_value_key(handle_, *value));
        // Growing `held` moves the owners, not the memory they own, so this pointer stays good.
        set.key = held.back().get();
        if (set.key == nullptr) {
            why = "une valeur qui reste a un nom illisible, que libhivex ne peut pas réécrire tel quel";
            return false;
        }
        // libhivex would write longer data back in one cell, a form Windows does not
        // read as the same value: the change is refused rather than made differently.
        hive_type type = hive_t_REG_NONE;
        std::size_t stored = 0;
        // Data of exactly 16344 bytes passes. When the size cannot be read, the read of the data
        // below decides.
        if (hivex_value_type(handle_, *value, &type, &stored) == 0 && stored > kMaxValueCell) {
            why = "la valeur « " + std::string(set.key) + " » de la même clé fait " + std::to_string(stored) +
                  " octets, plus que les " + std::to_string(kMaxValueCell) +
                  " qu'une cellule contient : libhivex ne la réécrirait pas telle quelle";
            return false;
        }
        held.emplace_back(hivex_value_value(handle_, *value, &set.t, &set.len));
        set.value = held.back().get();
        if (set.value == nullptr) {
            why = Reason("une valeur qui reste, « " + std::string(set.key) + " », est illisible");
            return false;
        }
        kept.push_back(set);
    }
    for (const TNewValue& value : added) {
        // libhivex takes the name and bytes as they are and copies them.
        kept.push_back({const_cast<char*>(value.name.c_str()), value.type, value.data.size(),
                        const_cast<char*>(value.data.data())});
    }
    if (hivex_node_set_values(handle_, key, kept.size(), kept.data(), 0) != 0) {
        why = Reason("libhivex ne peut pas changer les valeurs");
        return false;
    }
    return true;
}

bool THive::Commit(const std::string& path, std::string& why) {
    if (hivex_commit(handle_, path.c_str(), 0) != 0) {
        why = Reason("libhivex ne peut pas écrire la ruche");
        return false;
    }
    return true;
}

// The two numbers lie at bytes 4 to 7 and 8 to 11, hence the minimum of 12. Anything shorter
// counts as dirty, and is not indexed.
bool HiveIsDirty(std::string_view bytes) {
    return bytes.size() < 12 || Word(bytes, 4) != Word(bytes, 8);
}
