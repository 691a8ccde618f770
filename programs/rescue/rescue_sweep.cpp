#include "rescue_sweep.h"

#include "cli_file_scan.h"
#include "cli_folder.h"
#include "report_text.h"
#include "hive_rewrite.h"
#include "offline_environment.h"
#include "rescue_report.h"
#include "rescue_run.h"
#include "run_folders.h"
#include "wide_text.h"
#include "startup_values.h"
#include "volume_erase.h"
#include "volume_files.h"
#include "volume_mounts.h"

#include "bcs_scan.h"
#include "bcs_text.h"

#include <ostream>
#include <set>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An infected file as found, what tells it from a file put in its place, and its
// line in the report.
struct THit {
    TInfectedFile file;
    TFileIdentity identity;
    std::string line;
};

// The pass in its order: every folder scanned and every value matched first, each
// finding reported as it is made; then, with --clean, the hive changed, and only once
// it is, the files erased. A hive that cannot be changed leaves every file in place,
// so that the next run still finds both the files and the values launching them.
class TOfflineSweep {
  public:
    TOfflineSweep(const TOfflineSystem& system, bool clean, std::ostream& out)
        : system_(system), clean_(clean), out_(out), volume_(MountIdentityOf(system.installation.root)) {}

    void ScanFolder(const fs::path& folder) {
        const std::wstring windowsFolder = WindowsPath(system_.installation, folder) + L'\\';
        std::error_code linkError;
        if (fs::is_symlink(fs::symlink_status(folder, linkError))) {
            Say(LinkLine(windowsFolder, folder));
            ++tally_.links;
            return;
        }
        if (!OnTheVolume(folder)) {
            Say(MountPointLine(windowsFolder, folder));
            ++tally_.skipped;
            return;
        }
        std::vector<fs::directory_entry> entries;
        if (!ListFolder(folder, entries)) {
            Say("Dossier illisible : " + ReportText(WideToUtf8RestoringBytes(windowsFolder)) + " (" +
                ReportPath(folder) + ")");
            unreadable_ = true;
            return;
        }
        // Hidden and system files are examined like any other: a volume's listing does
        // not pass over them, nor could it tell them apart without reading each one's
        // NTFS attributes.
        static_assert(kRescueRun.hiddenAndSystem);
        for (const fs::directory_entry& entry : entries) {
            std::error_code error;
            // A link is not followed: it may lead off the volume.
            if (!fs::is_regular_file(entry.symlink_status(error))) {
                continue;
            }
            if (OnTheVolume(entry.path())) {
                Examine(entry.path(), windowsFolder);
            } else {
                Say(MountPointLine(windowsFolder + Utf8ToWideKeepingBytes(entry.path().filename().native()),
                                   entry.path()));
                ++tally_.skipped;
            }
        }
    }

    void MatchValues() {
        const TOfflineEnvironment environment(*system_.hive, system_.systemRoot);
        TUnreadStartup unread;
        values_ = ReadStartupValues(*system_.hive, unread);
        for (const TUnreadableValue& value : unread.values) {
            Say(UnreadableValueLine(value));
        }
        for (const TUnreadableValue& value : unread.values) {
            tally_.unreadableValues += value.count;
        }
        // Each key that cannot be read is said once, for the first key looked for beyond it.
        std::vector<TKeyNotReached> keys = unread.keys;
        keys.insert(keys.end(), environment.KeysNotReached().begin(), environment.KeysNotReached().end());
        std::set<std::string> told;
        for (const TKeyNotReached& key : keys) {
            if (told.insert(key.key).second) {
                Say(KeyNotReachedLine(key));
            }
        }
        tally_.unreadableKeys = static_cast<int>(told.size());
        std::vector<TInfectedFile> files;
        for (const THit& hit : hits_) {
            files.push_back(hit.file);
        }
        matched_ = ValuesLaunching(values_, files, system_.installation, environment);
        tally_.values = static_cast<int>(matched_.size());
        for (const TStartupValue* value : matched_) {
            Say(ValueLine(*value));
        }
    }

    // With --clean: the values first, then the files, each outcome reported as it comes.
    // Where part of the Run keys could not be read, a file may be launched from there:
    // nothing is changed, so that the next run still finds the file.
    void Clean() {
        if (!clean_ || hits_.empty()) {
            return;
        }
        if (tally_.unreadableValues > 0 || tally_.unreadableKeys > 0) {
            Say(UnreadStartupLine(static_cast<int>(hits_.size())));
            notRemoved_ = true;
            return;
        }
        if (!matched_.empty() && !RemoveValues()) {
            Say(KeptFilesLine(static_cast<int>(hits_.size())));
            notRemoved_ = true;
            return;
        }
        for (const THit& hit : hits_) {
            // Only an erased file is gone: a file kept, or whose data other names keep,
            // remains.
            TEraseNote note;
            const TErase erase = EraseFile(hit.file.mounted, hit.identity, note);
            tally_.erased += erase == TErase::Erased ? 1 : 0;
            notRemoved_ = notRemoved_ || erase != TErase::Erased;
            Say(hit.line + EraseOutcome(erase, note));
        }
    }

    // An infected file left in place, whatever kept it (a file that could not be erased,
    // or every file kept because the hive could not be read or changed), outweighs
    // everything else: the files are still on the volume.
    int ExitStatus() const {
        return CleanerExitCode({.found = tally_.sweep.hits > 0,
                                .notChecked = unreadable_ || tally_.sweep.unexamined > 0 ||
                                              tally_.skipped > 0 || tally_.links > 0 ||
                                              tally_.unreadableValues > 0 || tally_.unreadableKeys > 0,
                                .remains = notRemoved_});
    }

    const TRescueTally& Tally() const { return tally_; }

  private:
    // Each line is on its way out before the next step: a run stopped part-way keeps
    // its report so far.
    void Say(const std::string& line) { out_ << line + "\n" << std::flush; }

    bool OnTheVolume(const fs::path& path) const { return volume_ && MountIdentityOf(path) == volume_; }

    void Examine(const fs::path& file, const std::wstring& windowsFolder) {
        const std::string name = file.filename().native();
        const std::wstring windowsPath = windowsFolder + Utf8ToWideKeepingBytes(name);
        TVirusInfo info;
        // Scanned through the descriptor that told its identity: what is erased later
        // is this very file, or nothing.
        TFileIdentity identity;
        const TDescriptor open = OpenToScan(file, identity);
        const bool read = open.Get() >= 0 && scanner_.ScanOpen(open.Get(), info);
        tally_.sweep.CountFile(read, info.Found);
        if (!read) {
            Say(UnreadableLine(windowsPath, file));
            return;
        }
        if (!info.Found) {
            return;
        }
        hits_.push_back({{file, windowsFolder, name},
                         identity,
                         HitLine(Cp1252ToUtf8(info.VirusName), windowsPath, file)});
        Say(hits_.back().line);
    }

    // Removes the values from the hive in one change and reports each; false when the
    // hive stays as it was.
    bool RemoveValues() {
        TValueRemovals removals;
        for (const TStartupValue* value : matched_) {
            removals[value->key].insert(value->handle);
        }
        const std::uint64_t maxSize = WrittenSizeBound(*system_.hive, system_.hiveBytes.size(), removals);
        std::string why;
        fs::path backup;
        const bool removed =
            RemoveHiveValues(system_.installation.hive, system_.hiveBytes, removals, maxSize, backup, why);
        if (!backup.empty()) {
            Say("Copie de la ruche avant modification : " + ReportPath(backup));
        }
        tally_.removed = removed ? static_cast<int>(matched_.size()) : 0;
        notRemoved_ = notRemoved_ || !removed;
        for (const TStartupValue* value : matched_) {
            Say(ValueLine(*value) + RemovalOutcome(removed, why));
        }
        return removed;
    }

    const TOfflineSystem& system_;
    const bool clean_;
    std::ostream& out_;
    TFileScanner scanner_;
    std::optional<TMountIdentity> volume_;
    std::vector<THit> hits_;
    std::vector<TStartupValue> values_;
    std::vector<const TStartupValue*> matched_;  // in values_
    TRescueTally tally_;
    bool unreadable_ = false;
    bool notRemoved_ = false;
};

}  // namespace

int SweepOffline(const TOfflineSystem& system, bool clean, std::ostream& out) {
    TOfflineSweep sweep(system, clean, out);
    for (const fs::path& folder : FoldersToScan(system.installation)) {
        sweep.ScanFolder(folder);
    }
    sweep.MatchValues();
    sweep.Clean();
    out << ClosingLines(clean, sweep.Tally(), system.installation.root) << std::flush;
    return sweep.ExitStatus();
}
