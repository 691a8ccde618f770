#include "rescue_sweep.h"

#include "cli_file_scan.h"
#include "hive_rewrite.h"
#include "offline_environment.h"
#include "report_text.h"
#include "rescue_report.h"
#include "rescue_run.h"
#include "run_texts.h"
#include "startup_values.h"
#include "sweep.h"
#include "volume_folder_source.h"
#include "volume_quarantine.h"
#include "wide_text.h"

#include "bcs_scan.h"
#include "kept_places.h"
#include "quarantine_writer.h"
#include "sha256.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/xattr.h>

#include <array>
#include <cerrno>
#include <optional>
#include <ostream>
#include <span>
#include <set>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An infected file as found, kept to be erased after the hive is changed, and its line
// in the report.
struct THit {
    TInfectedFile file;
    std::unique_ptr<TVolumeFile> found;
    std::string line;
    std::wstring path;                         // as Windows names it
    std::string virusName;                     // Windows-1252 turned to UTF-8
    std::vector<const TStartupValue*> values;  // those that launch it, in the sweep's values
    // Its copy, once kept (its identifier, size and hash), or why none was.
    std::string copyId;
    TKeptBytes copied;
    std::optional<TErase> notCopied;
    TEraseNote notCopiedNote;
};

// Whether the file open at `file` holds the bytes `kept` says, read to its end.
bool HoldsTheBytesKept(int file, const TKeptBytes& kept) {
    TSha256 hash;
    std::array<std::uint8_t, 1 << 16> block{};
    std::uint64_t size = 0;
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(file, block.data(), block.size(), at);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return size == kept.Size && hash.Final() == kept.Sha256;
        }
        hash.Update(std::span(block.data(), static_cast<std::size_t>(got)));
        size += static_cast<std::uint64_t>(got);
        at += got;
    }
}

// The record of an infected file about to be erased, open at `file`: where Windows has
// it, its times and NTFS attributes as the mount shows them (0 where it shows none: the
// creation time, and the attributes off ntfs-3g), and the start-up values removed with it.
TQuarantineRecord RecordOf(const THit& hit, int file) {
    TQuarantineRecord record;
    record.OriginalPath = hit.path;
    struct stat info {};
    if (::fstat(file, &info) == 0) {
        record.LastWriteTime = WindowsTicks(info.st_mtim);
        record.LastAccessTime = WindowsTicks(info.st_atim);
    }
    std::uint8_t attributes[4] = {};
    if (::fgetxattr(file, "system.ntfs_attrib_be", attributes, sizeof attributes) == sizeof attributes) {
        record.Attributes = std::uint32_t{attributes[0]} << 24 | std::uint32_t{attributes[1]} << 16 |
                            std::uint32_t{attributes[2]} << 8 | attributes[3];
    }
    record.SignatureName = hit.virusName;
    record.Cleaner = "scourwell-rescue";
    record.Version = SCOURWELL_VERSION_TEXT;
    for (const TStartupValue* value : hit.values) {
        // The string as the registry stores it: UTF-16LE, a pair for a code point past
        // U+FFFF, and its closing NUL.
        TRemovedValue removed{value->wow64View ? kView32 : kView64, kKeptValuesKey, value->entry.name,
                              value->entry.type, Utf16LeBytes(value->entry.data)};
        removed.Data.insert(removed.Data.end(), 2, 0);
        record.Values.push_back(std::move(removed));
    }
    return record;
}

// The walk's report, each line on its way out before the next step (a run stopped
// part-way keeps its report so far): every file or folder left unread named with its
// mounted path, and a hit's text kept for the line the hit's addition completes. The
// walk only finds: the erase and the verdict are this program's own steps, told after
// the hive is changed, so no cleaning outcome and no verdict come through here.
class TVolumeReport : public TRunReport {
  public:
    TVolumeReport(const TVolumeFolderSource& source, std::ostream& out) : source_(source), out_(out) {}

    void SignaturesNotLoaded(TRunKind) override {}
    void Started() override {}
    void Hit(const std::wstring& virusName, const std::wstring& path) override {
        pending_ = HitText(virusName, path);
        lastVirus_ = virusName;
        lastPath_ = path;
    }
    void Erased(TErase) override {}
    void StartupValuesRemoved(bool) override {}
    void NoteNotRead(const std::wstring& path, TUnread why) override {
        Say(out_, NotReadLine(path, why, source_.Mounted(path)));
    }
    bool NamesFailedFiles() const override { return true; }
    void Finished(TRunKind, const TSweepTally&) override {}

    const std::wstring& LastVirus() const { return lastVirus_; }
    const std::wstring& LastPath() const { return lastPath_; }
    // The hit just told, as one line naming the file as mounted.
    std::string HitLineFor(const TVolumeFile& file) {
        return HitLine(std::exchange(pending_, {}), file.Mounted());
    }

    static void Say(std::ostream& out, const std::string& line) { out << line + "\n" << std::flush; }

  private:
    const TVolumeFolderSource& source_;
    std::ostream& out_;
    std::wstring pending_;
    // The virus's name and the file's Windows path of the hit just told.
    std::wstring lastVirus_, lastPath_;
};

// The pass in its order: every folder scanned and every value matched first, each
// finding reported as it is made; then, with --clean, the hive changed, and only once
// it is, the files erased. A hive that cannot be changed leaves every file in place,
// so that the next run still finds both the files and the values launching them.
class TOfflineSweep {
  public:
    TOfflineSweep(const TOfflineSystem& system, bool clean, bool keepCopies, std::ostream& out)
        : system_(system), clean_(clean), keepCopies_(keepCopies), out_(out) {
        tally_.run.clean = clean;
    }

    // The folders' files, walked as every run walks them (run/sweep), each infected one
    // kept as opened to be erased once the hive is changed.
    void ScanFolders() {
        TVolumeFolderSource source(system_.installation);
        TVolumeReport report(source, out_);
        const TFileScan scan = [this](TOpenedFile& file, const std::wstring&, TVirusInfo& info) {
            return scanner_.ScanOpen(static_cast<int>(file.Contents().Native()), info);
        };
        const THitAddition keep = [&](const std::wstring& folder, const std::wstring&, TOpenedFile& file) {
            // Every file this source opens is one of the volume's.
            const auto& found = static_cast<const TVolumeFile&>(file);
            hits_.push_back({{found.Mounted(), folder, found.Mounted().filename().native()},
                             found.Kept(),
                             report.HitLineFor(found),
                             report.LastPath(),
                             WideToUtf8RestoringBytes(report.LastVirus()),
                             {},
                             {},
                             {},
                             std::nullopt,
                             {}});
            Say(hits_.back().line);
        };
        tally_.run.sweep = ScanSweep(report, nullptr, source, scan, keep, source.Folders(),
                                     clean_ ? TOpenFor::Erasing : TOpenFor::Reading);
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
        tally_.run.otherUnchecked = tally_.unreadableValues + tally_.unreadableKeys;
        std::vector<TInfectedFile> files;
        for (const THit& hit : hits_) {
            files.push_back(hit.file);
        }
        matched_ = ValuesLaunching(values_, files, system_.installation, environment);
        for (THit& hit : hits_) {
            hit.values = ValuesLaunching(values_, {hit.file}, system_.installation, environment);
        }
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
            return;
        }
        // Nothing is changed where no copy could be kept: a file erased, or a value
        // removed, without one could not be put back.
        TQuarantineFault fault = TQuarantineFault::None;
        const std::optional<TVolumeQuarantine> quarantine =
            keepCopies_ ? OpenVolumeQuarantine(system_.installation.root, fault) : std::nullopt;
        if (keepCopies_ && !quarantine) {
            Say(NoQuarantineLine(static_cast<int>(hits_.size()), fault));
            return;
        }
        if (!keepCopies_) {
            Say(WithoutCopiesLine());
        } else {
            for (const std::string& id : quarantine->Prune()) {
                Say(CopyPrunedLine(id));
            }
            // Every copy is kept before anything changes: a file whose copy cannot be kept
            // stays, and so do the values that launch it, which could not be put back
            // either.
            for (THit& hit : hits_) {
                KeepCopy(*quarantine, hit);
            }
        }
        if (!matched_.empty() && !RemoveValues(ValuesToRemove())) {
            for (const THit& hit : hits_) {
                if (!hit.copyId.empty()) {
                    quarantine->Drop(hit.copyId);
                }
            }
            Say(KeptFilesLine(static_cast<int>(hits_.size())));
            return;
        }
        for (THit& hit : hits_) {
            if (hit.notCopied) {
                Say(hit.line + EraseOutcome(*hit.notCopied, hit.notCopiedNote));
                continue;
            }
            if (quarantine) {
                // The copy is of the file erased: read again where it lies aside, it must
                // still hold the bytes kept.
                hit.found->KeepCopyBeforeErase([&hit](int file, std::string& why) {
                    if (HoldsTheBytesKept(file, hit.copied)) {
                        return true;
                    }
                    why = CopyNotKeptReason(TQuarantineFault::Read);
                    return false;
                });
            }
            // Only an erased file is gone: a file kept, or whose data other names keep,
            // remains (every file found and not erased counts so).
            const TErase erase = hit.found->Erase();
            tally_.run.erased += erase == TErase::Erased ? 1 : 0;
            Say(hit.line + EraseOutcome(erase, hit.found->Note()));
            const bool removedValues = tally_.removed > 0 && !hit.values.empty();
            if (!hit.copyId.empty() && erase != TErase::Erased && erase != TErase::NameOnly &&
                !removedValues) {
                quarantine->Drop(hit.copyId);
            } else if (!hit.copyId.empty()) {
                Say(CopyKeptLine(hit.copyId));
            }
        }
    }

    const TRescueTally& Tally() const { return tally_; }

  private:
    void Say(const std::string& line) { TVolumeReport::Say(out_, line); }

    // Keeps the copy of the hit's file, opened again where the walk found it and held to
    // be the file scanned; or notes why none was kept, and the file then stays.
    void KeepCopy(const TVolumeQuarantine& quarantine, THit& hit) {
        const TDescriptor file(
            ::open(hit.found->Mounted().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat information {};
        if (file.Get() < 0 || ::fstat(file.Get(), &information) != 0 || !S_ISREG(information.st_mode) ||
            !(TFileIdentity::Of(information) == hit.found->Identity())) {
            hit.notCopied = TErase::Replaced;
            return;
        }
        TQuarantineRecord record = RecordOf(hit, file.Get());
        TQuarantineFault fault = TQuarantineFault::None;
        if (!quarantine.Keep(file.Get(), record, fault)) {
            hit.notCopied = TErase::Refused;
            hit.notCopiedNote.why = CopyNotKeptReason(fault);
            return;
        }
        hit.copyId = record.Id;
        hit.copied = {record.Size, record.Sha256};
    }

    // The values to remove: those that launch a file whose copy is kept, or every one
    // matched when no copies are kept.
    std::vector<const TStartupValue*> ValuesToRemove() const {
        std::set<const TStartupValue*> launchingKept;
        for (const THit& hit : hits_) {
            if (!hit.notCopied) {
                launchingKept.insert(hit.values.begin(), hit.values.end());
            }
        }
        std::vector<const TStartupValue*> values;
        for (const TStartupValue* value : matched_) {
            if (launchingKept.contains(value)) {
                values.push_back(value);
            }
        }
        return values;
    }

    // Removes the values from the hive in one change and reports each; false when the
    // hive stays as it was.
    bool RemoveValues(const std::vector<const TStartupValue*>& values) {
        if (values.empty()) {
            return true;
        }
        TValueRemovals removals;
        for (const TStartupValue* value : values) {
            removals[value->key].insert(value->handle);
        }
        const std::uint64_t maxSize =
            WrittenSizeBound(*system_.hive, system_.hiveBytes.size(), {removals, {}});
        std::string why;
        fs::path backup;
        const bool removed =
            RemoveHiveValues(system_.installation.hive, system_.hiveBytes, removals, maxSize, backup, why);
        if (!backup.empty()) {
            Say(HiveBackupLine(backup));
        }
        tally_.removed = removed ? static_cast<int>(values.size()) : 0;
        for (const TStartupValue* value : values) {
            Say(ValueLine(*value) + RemovalOutcome(removed, why));
        }
        return removed;
    }

    const TOfflineSystem& system_;
    const bool clean_;
    const bool keepCopies_;
    std::ostream& out_;
    TFileScanner scanner_;
    std::vector<THit> hits_;
    std::vector<TStartupValue> values_;
    std::vector<const TStartupValue*> matched_;  // in values_
    TRescueTally tally_;
};

}  // namespace

TCleanerTally SweepOffline(const TOfflineSystem& system, bool clean, bool keepCopies, std::ostream& out) {
    TOfflineSweep sweep(system, clean, keepCopies, out);
    sweep.ScanFolders();
    sweep.MatchValues();
    sweep.Clean();
    out << ClosingLines(sweep.Tally(), system.installation.root) << std::flush;
    return sweep.Tally().run;
}
