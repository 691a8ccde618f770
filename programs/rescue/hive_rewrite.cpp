#include "hive_rewrite.h"

#include "isolated_call.h"
#include "offline_hive.h"
#include "volume_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

namespace fs = std::filesystem;

// Today in the local time, as YYYY-MM-DD.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// "<HIVE><stem><ending>", or with "-2", "-3"... before `ending`: the n-th candidate.
fs::path Candidate(const fs::path& hive, const std::string& stem, const std::string& ending, int n) {
    fs::path name = hive;
    name += stem;
    if (n > 1) {
        name += "-";
        name += std::to_string(n);
    }
    name += ending;
    return name;
}

bool WriteBackup(const fs::path& hive, const std::string& bytes, fs::path& backup, std::string& why) {
    const std::string stem = ".scourwell-" + Today();
    for (int n = 1;; ++n) {
        backup = Candidate(hive, stem, ".bak", n);
        std::error_code error;
        if (fs::symlink_status(backup, error).type() != fs::file_type::not_found) {
            continue;
        }
        // The hive as read, then what its file holds past it (Windows' room to grow it).
        if (WriteNewFile(backup, bytes, why, &hive)) {
            return true;
        }
        why = "la copie de sauvegarde " + backup.string() + " ne peut pas être écrite (" + why + ")";
        return false;
    }
}

// Whether `name` is one that this program gives a changed hive before renaming it:
// "<HIVE>.scourwell-new", then "-new-2", "-new-3"...
bool OurNewName(const std::string& name, const std::string& hiveName) {
    const std::string stem = hiveName + ".scourwell-new";
    if (!name.starts_with(stem)) {
        return false;
    }
    const std::string number = name.substr(stem.size());
    return number.empty() || (number.size() > 1 && number[0] == '-' &&
                              number.find_first_not_of("0123456789", 1) == std::string::npos);
}

// Erases the changed hives that a run stopped before its rename left beside the hive;
// nothing else, and never through a link.
bool RemoveLeftovers(const fs::path& hive, std::string& why) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(hive.parent_path(), error)) {
        std::error_code statError;
        if (!OurNewName(entry.path().filename().native(), hive.filename().native()) ||
            !fs::is_regular_file(entry.symlink_status(statError))) {
            continue;
        }
        if (!fs::remove(entry.path(), error)) {
            why = "le reste d'un nettoyage interrompu, " + entry.path().string() +
                  ", ne peut pas être effacé (" + error.message() + ")";
            return false;
        }
    }
    if (error) {
        why = "le dossier de la ruche ne peut pas être lu (" + error.message() + ")";
        return false;
    }
    return true;
}

// A name beside the hive that nothing holds yet.
fs::path FreeNewName(const fs::path& hive) {
    for (int n = 1;; ++n) {
        const fs::path name = Candidate(hive, ".scourwell-new", "", n);
        std::error_code error;
        if (fs::symlink_status(name, error).type() == fs::file_type::not_found) {
            return name;
        }
    }
}

// The values each changed key holds once changed: those it keeps, as read, then those
// added, in the change's order.
std::map<hive_node_h, std::vector<THiveValue>> ExpectedValues(const THive& hive, const THiveChange& change) {
    std::map<hive_node_h, std::vector<THiveValue>> expected;
    std::set<hive_node_h> keys;
    for (const auto& [key, removed] : change.removals) {
        keys.insert(key);
    }
    for (const auto& [key, added] : change.additions) {
        keys.insert(key);
    }
    const std::set<hive_value_h> none;
    for (const hive_node_h key : keys) {
        const auto removed = change.removals.find(key);
        const std::set<hive_value_h>& gone = removed == change.removals.end() ? none : removed->second;
        std::vector<THiveValue>& values = expected[key];
        std::string why;
        for (const THiveValue& value : hive.Values(key, why).value_or(std::vector<THiveValue>{})) {
            if (!gone.contains(value.handle)) {
                values.push_back(value);
            }
        }
        if (const auto added = change.additions.find(key); added != change.additions.end()) {
            for (const TNewValue& value : added->second) {
                values.push_back(
                    {0, value.name, value.type, value.data.size(), std::nullopt, TValueUnread::None});
            }
        }
    }
    return expected;
}

// Whether the written hive opens and holds, in each changed key, just the values
// expected, by name, type and size in the same order.
bool CheckWritten(const fs::path& written, const std::map<hive_node_h, std::vector<THiveValue>>& expected,
                  std::uint64_t maxSize, std::string& why) {
    const auto bytes = ReadHiveQuietly(written, why, maxSize);
    const auto reread = bytes ? THive::FromBytes(*bytes, false, why) : nullptr;
    if (!reread) {
        why = "la ruche écrite ne se relit pas (" + why + ")";
        return false;
    }
    for (const auto& [key, values] : expected) {
        const auto found = reread->Values(key, why);
        const bool same =
            found && found->size() == values.size() &&
            std::equal(values.begin(), values.end(), found->begin(), [](const auto& a, const auto& b) {
                return a.name == b.name && a.type == b.type && a.size == b.size;
            });
        if (!same) {
            why = "la ruche écrite ne contient pas les valeurs attendues";
            return false;
        }
    }
    return true;
}

// In the child: changes the hive read from `bytes` and writes it to `written`.
bool WriteChanged(const std::string& bytes, const THiveChange& change, const fs::path& written,
                  std::uint64_t maxSize, std::string& why) {
    const auto changed = THive::FromBytes(bytes, true, why);
    if (!changed) {
        return false;
    }
    const auto expected = ExpectedValues(*changed, change);
    const std::set<hive_value_h> none;
    const std::vector<TNewValue> nothing;
    for (const auto& [key, values] : expected) {
        const auto removed = change.removals.find(key);
        const auto added = change.additions.find(key);
        if (!changed->SetValues(key, removed == change.removals.end() ? none : removed->second,
                                added == change.additions.end() ? nothing : added->second, why)) {
            return false;
        }
    }
    return changed->Commit(written.string(), why) && FlushToDisk(written) &&
           CheckWritten(written, expected, maxSize, why);
}

// Writes the changed hive beside the old one and renames it over it.
bool ReplaceHive(const fs::path& hive, const std::string& bytes, const THiveChange& change,
                 std::uint64_t maxSize, std::string& why) {
    const fs::path written = FreeNewName(hive);
    const auto remove = [&written] {
        std::error_code ignored;
        fs::remove(written, ignored);
    };
    const bool made = RunIsolated(
        [&](std::string& childWhy) { return WriteChanged(bytes, change, written, maxSize, childWhy); },
        maxSize, why);
    struct stat info {};
    if (!made) {
        why = "la ruche modifiée n'a pas pu être écrite : " + why;
        remove();
        return false;
    }
    if (::lstat(written.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > maxSize) {
        why = "la ruche écrite n'a pas la taille attendue (" + std::to_string(maxSize) + " octets au plus)";
        remove();
        return false;
    }
    std::error_code error;
    fs::permissions(written, fs::status(hive, error).permissions(), error);  // as the old one, where it can
    fs::rename(written, hive, error);
    if (error) {
        why = "la nouvelle ruche ne peut pas remplacer l'ancienne (" + error.message() + ")";
        remove();
        return false;
    }
    FlushToDisk(hive.parent_path());
    return true;
}

// The room a new cell of `content` bytes can take: its size word, rounded to 8, in
// a bin of its own at worst (libhivex starts a new bin when the last has no room).
std::uint64_t CellRoom(std::uint64_t content) {
    constexpr std::uint64_t kPage = 0x1000;
    constexpr std::uint64_t kBinHeader = 0x20;
    return (content + 4 + 7) / 8 * 8 + kBinHeader + kPage;
}

}  // namespace

std::uint64_t WrittenSizeBound(const THive& hive, std::uint64_t size, const THiveChange& change) {
    constexpr std::uint64_t kValueRecord = 0x14;  // a value record before its name
    std::uint64_t bound = size;
    for (const auto& [key, values] : ExpectedValues(hive, change)) {
        bound += CellRoom(4 * values.size());  // the value list
        for (const THiveValue& value : values) {
            bound += CellRoom(kValueRecord + 2 * value.name.size());  // a name in UTF-16 at most
            bound += value.size > 4 ? CellRoom(value.size) : 0;       // up to 4 bytes lie in the record
        }
    }
    return bound;
}

namespace {

bool ChangeHive(const fs::path& hive, const std::string& bytes, const THiveChange& change,
                std::uint64_t maxSize, fs::path& backup, std::string& why) {
    if (!RemoveLeftovers(hive, why)) {
        return false;
    }
    if (!WriteBackup(hive, bytes, backup, why)) {
        backup.clear();
        return false;
    }
    return ReplaceHive(hive, bytes, change, maxSize, why);
}

}  // namespace

bool RemoveHiveValues(const fs::path& hive, const std::string& bytes, const TValueRemovals& removals,
                      std::uint64_t maxSize, fs::path& backup, std::string& why) {
    return ChangeHive(hive, bytes, {removals, {}}, maxSize, backup, why);
}

bool AddHiveValues(const fs::path& hive, const std::string& bytes, const TValueAdditions& additions,
                   std::uint64_t maxSize, fs::path& backup, std::string& why) {
    return ChangeHive(hive, bytes, {{}, additions}, maxSize, backup, why);
}
