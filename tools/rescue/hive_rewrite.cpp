/*
 * Removes values from a hive by building a changed copy and renaming it over the original.
 * RemoveHiveValues sets the order: backup, change in memory, then ReplaceHive, which writes,
 * flushes, rereads and renames. The file at the hive's own path is not written to before that
 * rename, so an earlier failure leaves it as it was. Backup and new hive both get their names from
 * Candidate, which numbers them until one is free.
 */
#include "hive_rewrite.h"

#include "offline_hive.h"
#include "volume_files.h"

#include <cerrno>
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
    // `+=` joins without a separator, so the name stays in the hive's folder, as in
    // SOFTWARE.scourwell-new-2. The final rename needs both files on one volume.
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
        if (WriteNewFile(backup, bytes, why)) {
            return true;
        }
        // Reads the errno left by the failed WriteNewFile, so no other call may come between. A
        // taken name moves on to the next number; another cause ends the loop.
        if (errno != EEXIST) {
            why = "la copie de sauvegarde " + backup.string() + " ne peut pas être écrite (" + why + ")";
            return false;
        }
    }
}

// A name beside the hive that nothing holds yet.
fs::path FreeNewName(const fs::path& hive) {
    for (int n = 1;; ++n) {
        const fs::path name = Candidate(hive, ".scourwell-new", "", n);
        std::error_code error;
        // The status of the entry itself is read, so a link whose target is gone still counts as a
        // taken name.
        if (fs::symlink_status(name, error).type() == fs::file_type::not_found) {
            return name;
        }
    }
}

// Whether the written hive opens and holds, in each changed key, just the values kept.
bool CheckWritten(const fs::path& written, const THive& changed, const TValueRemovals& removals,
                  std::string& why) {
    const auto bytes = ReadQuietly(written, why);
    const auto reread = bytes ? THive::FromBytes(*bytes, false, why) : nullptr;
    if (!reread) {
        why = "la ruche écrite ne se relit pas (" + why + ")";
        return false;
    }
    for (const auto& [key, values] : removals) {
        // The comparison is by number of values: a key that had 5 and lost 2 must show 3 in the
        // reread file, as it does in the changed hive in memory.
        if (reread->Values(key).size() != changed.Values(key).size()) {
            why = "la ruche écrite ne contient pas les valeurs attendues";
            return false;
        }
    }
    return true;
}

// Writes the changed hive beside the old one and renames it over it.
bool ReplaceHive(const fs::path& hive, THive& changed, const TValueRemovals& removals, std::string& why) {
    const fs::path written = FreeNewName(hive);
    // The order matters: the data is flushed and reread before the rename, so that the hive's name
    // does not come to point at content that never reached the disk.
    if (!changed.Commit(written.string(), why) || !FlushToDisk(written) ||
        !CheckWritten(written, changed, removals, why)) {
        std::error_code ignored;
        fs::remove(written, ignored);
        return false;
    }
    std::error_code error;
    fs::permissions(written, fs::status(hive, error).permissions(), error);  // as the old one, where it can
    fs::rename(written, hive, error);
    if (error) {
        why = "la nouvelle ruche ne peut pas remplacer l'ancienne (" + error.message() + ")";
        fs::remove(written, error);
        return false;
    }
    // Flushes the folder, which holds the renamed entry. The result is not used, as the new hive
    // is already in place.
    FlushToDisk(hive.parent_path());
    return true;
}

}  // namespace

bool RemoveHiveValues(const fs::path& hive, const std::string& bytes, const TValueRemovals& removals,
                      fs::path& backup, std::string& why) {
    if (!WriteBackup(hive, bytes, backup, why)) {
        // An empty path tells the caller that there is no backup to announce.
        backup.clear();
        return false;
    }
    // The handles in `removals` come from another opening of the hive; they fit this one because
    // it is opened from the same bytes.
    const auto changed = THive::FromBytes(bytes, true, why);
    if (!changed) {
        return false;
    }
    for (const auto& [key, values] : removals) {
        if (!changed->SetValuesExcept(key, values, why)) {
            return false;
        }
    }
    return ReplaceHive(hive, *changed, removals, why);
}
