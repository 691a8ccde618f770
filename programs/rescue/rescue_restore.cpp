/*
 * Puts one quarantined file and the start-up values recorded with it back on an offline Windows
 * volume. RunRestore opens the volume for change, then the quarantine record and its data,
 * refusing before it writes anything back if one of them cannot be used. The file goes first,
 * because PlanValues holds back every value when the file did not return. The values that pass are
 * gathered per key and written to the hive in a single change. The empty or filled `why` of each
 * value then decides its report line, whether the copy is dropped and the exit code.
 */
#include "rescue_restore.h"

#include "ascii_case.h"
#include "autorun_match.h"
#include "cleaner_exit.h"
#include "hive_rewrite.h"
#include "kept_places.h"
#include "quarantine_id.h"
#include "report_text.h"
#include "rescue_report.h"
#include "rescue_run.h"
#include "restore_report.h"
#include "software_keys.h"
#include "volume_put_back.h"
#include "volume_quarantine.h"

#include <ostream>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kProgram[] = "scourwell-rescue";

// A value of the record on its way back: where it goes, or why it does not.
struct TValueBack {
    TValueShown shown;
    // Stays 0 for a value that is refused; PlanValues sets it only once every check has passed.
    hive_node_h key = 0;
    // Doubles as the state of the value: filled by PlanValues when a check fails, or later by
    // RunRestore when the hive change itself fails.
    std::string why;  // empty while it can go back
};

// The Run key a value of `view` goes back to: the 64-bit programs' key, or for the 32-bit
// view the one under Wow6432Node on a 64-bit Windows, whose SOFTWARE hive has that key
// (a 32-bit Windows has none, and its programs use the key itself).
std::string RunKeyFor(const THive& hive, std::uint32_t view, std::string& why) {
    const std::string native(kRunKeyPath);
    if (view != kView32) {
        return native;
    }
    const TKeyLookup node = hive.Find(kWow64Node);
    // An unreadable key is not taken for an absent one: falling back to the native key on a 64-bit
    // Windows would put a 32-bit value in the wrong place. The empty path returned tells the
    // caller to use `why`.
    if (node.unreadable) {
        why = KeyNotReachedText(NotReached(kWow64Node, *node.unreadable));
        return {};
    }
    return node.node != 0 ? std::string(kWow64Node) + "\\" + native : native;
}

// Whether `name` can go back to `key`: no value of the key, nor one going back before
// it, has that name; `why` when it cannot.
bool NameIsFree(const THive& hive, hive_node_h key, const std::string& name,
                const std::vector<TValueBack>& planned, std::string& why) {
    std::string unread;
    const auto values = hive.Values(key, unread);
    if (!values) {
        why = "les valeurs de la clé ne se lisent pas : " + unread;
        return false;
    }
    for (const THiveValue& value : *values) {
        // A value whose name is unknown could be a duplicate, so the whole key is refused. Other
        // unread kinds still have their name compared below.
        if (value.unread == TValueUnread::Name || value.unread == TValueUnread::Budget) {
            why = "le nom d'une valeur de la clé ne se lit pas : il pourrait être le sien";
            return false;
        }
        if (EqualIgnoringAsciiCase(value.name, name)) {
            why = "une valeur de ce nom y est déjà : elle est laissée telle quelle";
            return false;
        }
    }
    for (const TValueBack& other : planned) {
        // Only values still going back reserve their name: if the first of two namesakes was
        // refused, the second may take its place.
        if (other.why.empty() && other.key == key && EqualIgnoringAsciiCase(other.shown.name, name)) {
            why = "la fiche donne deux fois ce nom : seule la première valeur est remise";
            return false;
        }
    }
    return true;
}

// Where each value of the record goes back, or why it does not; those that can go are
// added to `additions`.
std::vector<TValueBack> PlanValues(const THive& hive, const TQuarantineRecord& record, bool fileBack,
                                   TValueAdditions& additions) {
    std::vector<TValueBack> planned;
    for (const TRemovedValue& value : record.Values) {
        std::string why;
        const std::string path = RunKeyFor(hive, value.View, why);
        TValueBack back{
            ValueShownOf(value, SoftwareKeyName(path.empty() ? std::string(kRunKeyPath) : path)), 0, {}};
        // An empty path is never looked up; the default lookup is not consulted, since the chain
        // below tests the path before the key.
        const TKeyLookup key = path.empty() ? TKeyLookup{} : hive.Find(path);
        if (!fileBack) {
            back.why = "le fichier qu'elle lance n'est pas remis en place";
        } else if (path.empty()) {
            back.why = why;
        } else if (value.Type != hive_t_REG_SZ && value.Type != hive_t_REG_EXPAND_SZ) {
            back.why = "de type " + std::to_string(value.Type) +
                       " : seules les chaînes (REG_SZ, REG_EXPAND_SZ) sont remises";
        } else if (key.unreadable) {
            back.why = KeyNotReachedText(NotReached(path, *key.unreadable));
        } else if (key.node == 0) {
            // The key is not created here; a missing one leaves the value out.
            back.why = "la clé n'existe plus dans la ruche";
        } else if (value.Data.size() + 2 > kMaxValueCell) {
            // The 2 leaves room for the closing NUL that may be appended below, and is counted
            // even when the data already ends with one: the longest data accepted is kMaxValueCell
            // - 2 bytes.
            back.why = "ses données dépassent ce qu'une cellule de la ruche contient";
        } else if (NameIsFree(hive, key.node, back.shown.name, planned, back.why)) {
            back.key = key.node;
            std::string data(value.Data.begin(), value.Data.end());
            // A string goes back with its closing NUL, as Windows writes one.
            if (data.size() < 2 || data.size() % 2 != 0 || data[data.size() - 2] != 0 || data.back() != 0) {
                // For example 41 00 ("A") becomes 41 00 00 00, while 41 00 00 00 is left as it is.
                data.append(2, '\0');
            }
            additions[key.node].push_back(
                {back.shown.name, static_cast<hive_type>(value.Type), std::move(data)});
        }
        // Refused values are kept too, so that each value of the record gets its line in the
        // report.
        planned.push_back(std::move(back));
    }
    return planned;
}

}  // namespace

int RunRestore(const TRestoreArgs& args, std::ostream& out, std::ostream& err) {
    const fs::path root = VolumeRoot(args.root);
    if (!VolumeServes(root, true, err)) {
        return kExitNotChecked;
    }
    // Declared here so that the lock taken by OpenInstallation lasts until the return, over the
    // file, the hive and the drop of the copy.
    std::optional<TCleaningLock> lock;
    const auto system = OpenInstallation(root, true, lock, err);
    if (!system) {
        return kExitNotChecked;
    }
    const auto refused = [&](const std::string& reason) {
        err << kProgram << " : la copie " << args.id << " ne peut pas servir : " << reason
            << " : rien n'a été fait\n";
        return kExitNotChecked;
    };
    TQuarantineFault fault = TQuarantineFault::None;
    const auto quarantine = OpenVolumeQuarantine(root, fault, TQuarantineOpening::Existing);
    if (!quarantine) {
        return refused(QuarantineUnopenedWords(fault));
    }
    const TKeptRecord kept = quarantine->Record(args.id);
    if (!kept.record) {
        return refused(KeptFaultWords("sa fiche " + RecordFileName(args.id), kept.fault));
    }
    TKeptFault dataFault = TKeptFault::None;
    // Opened before the file is put back, so that a record without usable data stops the run
    // early.
    const TDescriptor data = quarantine->Data(args.id, dataFault);
    if (data.Get() < 0) {
        return refused(KeptFaultWords("son fichier " + DataFileName(args.id), dataFault));
    }
    const TQuarantineRecord& record = *kept.record;

    const TPutBack put = PutFileBack(system->installation, record, data.Get());
    out << FileBackLine(record, put) << "\n" << std::flush;
    const bool fileBack = put.fault == TPutBackFault::None;

    TValueAdditions additions;
    std::vector<TValueBack> values = PlanValues(*system->hive, record, fileBack, additions);
    if (!additions.empty()) {
        const std::uint64_t maxSize =
            WrittenSizeBound(*system->hive, system->hiveBytes.size(), {{}, additions});
        fs::path backup;
        std::string hiveWhy;
        const bool added =
            AddHiveValues(system->installation.hive, system->hiveBytes, additions, maxSize, backup, hiveWhy);
        // Tested apart from `added`: a backup may be named even when the change failed.
        if (!backup.empty()) {
            out << HiveBackupLine(backup) << "\n";
        }
        for (TValueBack& value : values) {
            // One call adds all the values, so its failure applies to each that was planned; those
            // already refused keep their own reason.
            if (!added && value.why.empty()) {
                value.why = "la ruche n'a pas pu être modifiée : " + hiveWhy;
            }
        }
    }
    // A record without values depends on the file alone.
    bool allBack = fileBack;
    for (const TValueBack& value : values) {
        out << (value.why.empty() ? ValueBackLine(value.shown) : ValueNotBackLine(value.shown, value.why))
            << "\n";
        allBack = allBack && value.why.empty();
    }
    if (allBack) {
        // Dropped only once nothing is left to restore from it; after a partial return the copy is
        // still needed.
        quarantine->Drop(args.id);
        out << CopyRemovedLine(args.id) << "\n";
    } else {
        out << CopyStaysLine(args.id) << "\n";
    }
    out << std::flush;
    return allBack ? kExitNothingFound : kExitNotChecked;
}
