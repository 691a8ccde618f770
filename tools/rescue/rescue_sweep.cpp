/*
 * Scans the folders of an offline Windows installation, finds the start-up values that launch the
 * infected files, and removes both when cleaning. SweepOffline scans every folder before it calls
 * MatchValues, because the values are compared with the hits of the whole sweep. Results are
 * printed as they come, while the tally and two flags gather what the closing lines and the exit
 * status need. An object serves one run, as its counts are not reset.
 */
#include "rescue_sweep.h"

#include "cli_file_scan.h"
#include "cli_folder.h"
#include "cli_print.h"
#include "hive_rewrite.h"
#include "offline_environment.h"
#include "rescue_report.h"
#include "rescue_run.h"
#include "rescue_text.h"
#include "startup_values.h"
#include "volume_files.h"

#include "bcs_scan.h"
#include "bcs_text.h"

#include <ostream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Keeps references to the system and the stream, so both must outlive it. `hits_` links the two
// halves of the work: Examine fills it and MatchValues reads it.
class TOfflineSweep {
  public:
    TOfflineSweep(const TOfflineSystem& system, bool clean, std::ostream& out)
        : system_(system), clean_(clean), out_(out) {}

    void ScanFolder(const fs::path& folder) {
        // Ends in a backslash so that Examine can append a bare file name to it.
        const std::wstring windowsFolder = WindowsPath(system_.installation, folder) + L'\\';
        std::vector<fs::directory_entry> entries;
        if (!ListFolder(folder, entries)) {
            out_ << "Dossier illisible : " << Printable(WideToUtf8(windowsFolder)) << " ("
                 << PrintablePath(folder) << ")\n";
            // The sweep goes on with the next folder; the flag keeps the exit status from being
            // kExitClean.
            unreadable_ = true;
            return;
        }
        for (const fs::directory_entry& entry : entries) {
            std::error_code error;
            // A link is not followed: it may lead off the volume.
            if (fs::is_regular_file(entry.symlink_status(error))) {
                // Subfolders, and entries whose status cannot be read, fail the test above and are
                // not counted.
                Examine(entry.path(), windowsFolder);
            }
        }
    }

    void MatchValues() {
        const TOfflineEnvironment environment(*system_.hive, system_.systemRoot);
        const std::vector<TStartupValue> values = ReadStartupValues(*system_.hive);
        // These are pointers, so `values` must stay alive and unchanged until the last line is
        // printed.
        const std::vector<const TStartupValue*> matched =
            ValuesLaunching(values, hits_, system_.installation, environment);
        tally_.values = static_cast<int>(matched.size());
        std::string outcome;
        // In detection `outcome` stays empty and the values are only listed. When cleaning, one
        // outcome serves all the lines, since the values go in a single rewrite of the hive.
        if (clean_ && !matched.empty()) {
            outcome = RemoveValues(matched);
        }
        for (const TStartupValue* value : matched) {
            out_ << ValueLine(*value) << outcome << "\n";
        }
        // Does not depend on the outcome: the backup is made first and stays even when a later
        // step fails.
        if (!backup_.empty()) {
            out_ << "Copie de la ruche avant modification : " << PrintablePath(backup_) << "\n";
        }
    }

    int ExitStatus() const {
        // The order sets the priority. A failed removal outranks hits, and hits outrank unread
        // items: 2 hits, both erased, plus an unreadable folder give kExitFound.
        if (notRemoved_) {
            return kExitTrouble;
        }
        if (tally_.hits > 0) {
            return kExitFound;
        }
        return unreadable_ || tally_.unexamined > 0 ? kExitTrouble : kExitClean;
    }

    const TRescueTally& Tally() const { return tally_; }

  private:
    void Examine(const fs::path& file, const std::wstring& windowsFolder) {
        ++tally_.files;
        const std::string name = file.filename().native();
        const std::wstring windowsPath = windowsFolder + Utf8ToWide(name);
        TVirusInfo info;
        // A file that cannot be scanned gets no verdict: it counts as analysed and as unexamined,
        // but never as a hit.
        if (!scanner_.Scan(file, info)) {
            ++tally_.unexamined;
            out_ << UnreadableLine(windowsPath, file) << "\n";
            return;
        }
        if (!info.Found) {
            return;
        }
        ++tally_.hits;
        // Recorded before the erase and whatever its result, so that the value launching the file
        // is still matched once the file is gone.
        hits_.push_back({file, windowsFolder, name});
        std::string line = HitLine(Cp1252ToUtf8(info.VirusName), windowsPath, file);
        if (clean_) {
            std::string why;
            const bool erased = EraseFile(file, why);
            tally_.erased += erased ? 1 : 0;
            notRemoved_ = notRemoved_ || !erased;
            line += EraseOutcome(erased, why);
        }
        out_ << line << "\n";
    }

    // Removes the values from the hive in one change; the outcome for each value's line.
    std::string RemoveValues(const std::vector<const TStartupValue*>& matched) {
        TValueRemovals removals;
        for (const TStartupValue* value : matched) {
            // Groups the handles by key, as both Run keys may match: two values in one and one in
            // the other give two entries, with sets of 2 and 1.
            removals[value->key].insert(value->handle);
        }
        std::string why;
        const bool removed =
            RemoveHiveValues(system_.installation.hive, system_.hiveBytes, removals, backup_, why);
        // All or nothing: with 3 matched values the count is 3 or 0.
        tally_.removed = removed ? static_cast<int>(matched.size()) : 0;
        notRemoved_ = notRemoved_ || !removed;
        return RemovalOutcome(removed, why);
    }

    const TOfflineSystem& system_;
    const bool clean_;
    std::ostream& out_;
    TFileScanner scanner_;
    std::vector<TInfectedFile> hits_;
    TRescueTally tally_;
    fs::path backup_;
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
    out << ClosingLines(clean, sweep.Tally(), system.installation.root);
    return sweep.ExitStatus();
}
