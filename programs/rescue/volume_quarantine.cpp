/*
 * Copies infected files into a folder on the mounted volume, reads those copies' records and data
 * back, prunes old ones, and converts between Linux and Windows times. OpenVolumeQuarantine finds
 * or makes ProgramData and hands its descriptor to TVolumeQuarantine::Open, which walks down to
 * the folder and holds that last descriptor; the entry files are then reached relative to it, not
 * by full path. Keep writes a data file and then a record under one identifier, and the record's
 * final name appears last. Record and Data share OpenKept, while Prune groups files by identifier
 * and removes them through Drop.
 */
#include "volume_quarantine.h"

#include "quarantine_id.h"
#include "quarantine_prune.h"
#include "quarantine_writer.h"
#include "volume_new_file.h"
#include "windows_volume.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <limits>
#include <map>
#include <string_view>
#include <utility>

namespace {

// Seconds from 1601 to 1970, in Windows' 100 ns steps.
constexpr std::uint64_t kUnixEpochTicks = 11'644'473'600ULL * kTicksPerSecond;

// One step of the folder's path below `parent`, made if missing, opened without
// following a link; -1 with `fault` when it is not a folder of the same file system.
int OpenStep(int parent, const char* name, TQuarantineOpening opening, TQuarantineFault& fault) {
    // EEXIST is no failure: whatever already bears the name is judged by the open and the checks
    // below.
    if (opening == TQuarantineOpening::Make && ::mkdirat(parent, name, 0700) != 0 && errno != EEXIST) {
        fault = TQuarantineFault::Open;
        return -1;
    }
    const int step = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (step < 0) {
        // O_NOFOLLOW and O_DIRECTORY make a link or a plain file fail here with ELOOP or ENOTDIR,
        // so both mean NotAFolder. ENOENT can be met when the opening is Existing, since nothing
        // was made above.
        fault = errno == ELOOP || errno == ENOTDIR ? TQuarantineFault::NotAFolder
                : errno == ENOENT                  ? TQuarantineFault::Missing
                                                   : TQuarantineFault::Open;
        return -1;
    }
    struct stat above {
    }, here{};
    // Each step is compared with its parent, so by the last one the whole chain is on
    // ProgramData's device. A different st_dev means another file system is mounted over the step,
    // and copies put there would not land on the volume.
    if (::fstat(parent, &above) != 0 || ::fstat(step, &here) != 0 || !S_ISDIR(here.st_mode) ||
        here.st_dev != above.st_dev) {
        ::close(step);
        fault = TQuarantineFault::NotAFolder;
        return -1;
    }
    return step;
}

// Fills the whole buffer or returns false: getrandom may give fewer bytes than asked or be
// interrupted, so the loop moves on by what it got.
bool RandomBytes(void* into, std::size_t size) {
    auto* bytes = static_cast<std::uint8_t*>(into);
    while (size > 0) {
        const ssize_t got = ::getrandom(bytes, size, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// A clock before 1970 gives nullopt here, because WindowsTicks would turn it into 0, which stands
// for no time.
std::optional<std::uint64_t> NowTicks() {
    struct timespec now {};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0 || now.tv_sec < 0) {
        return std::nullopt;
    }
    return WindowsTicks(now);
}

// An entry's file `name` in `folder`, opened for reading without following a link; -1,
// with `fault`, when it is missing or not a regular file. O_NONBLOCK: a pipe put there
// does not hold the open.
TDescriptor OpenKept(int folder, const std::string& name, TKeptFault& fault) {
    TDescriptor file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (file.Get() < 0) {
        fault = errno == ENOENT  ? TKeptFault::Missing
                : errno == ELOOP ? TKeptFault::NotAFile
                                 : TKeptFault::Read;
        return file;
    }
    // The check is made on the open descriptor, not on the name, so the file judged is the very
    // one that will be read.
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        fault = TKeptFault::NotAFile;
        return TDescriptor();
    }
    fault = TKeptFault::None;
    return file;
}

// The file's bytes from its start, through its descriptor, into `writer`: None, or why not.
TQuarantineFault CopyInto(int file, TQuarantineWriter& writer) {
    struct stat information {};
    // Refuses a large file before any byte is copied. The size is only a first look: the file may
    // grow or fstat may fail, and then the writer's own limit, seen through TooLarge below,
    // decides.
    if (::fstat(file, &information) == 0 && static_cast<std::uint64_t>(information.st_size) > kMaxCopySize) {
        return TQuarantineFault::Large;
    }
    std::array<std::uint8_t, 1 << 16> block{};
    for (off_t at = 0;;) {
        // pread takes its own offset, so the copy starts at byte 0 wherever the descriptor stands,
        // and leaves that position unchanged.
        const ssize_t got = ::pread(file, block.data(), block.size(), at);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return TQuarantineFault::Read;
        }
        if (got == 0) {
            return TQuarantineFault::None;
        }
        if (!writer.Write(std::span(block.data(), static_cast<std::size_t>(got)))) {
            return writer.TooLarge() ? TQuarantineFault::Large : TQuarantineFault::Write;
        }
        at += got;
    }
}

}  // namespace

std::optional<TVolumeQuarantine> TVolumeQuarantine::Open(int programData, TQuarantineFault& fault,
                                                         TQuarantineOpening opening) {
    std::optional<TDescriptor> step;
    int parent = programData;
    for (const char* name : kQuarantineSteps) {
        TDescriptor next(OpenStep(parent, name, opening, fault));
        if (next.Get() < 0) {
            return std::nullopt;
        }
        // Replacing the held descriptor closes the parent only now that its child is open. The
        // caller's programData is only borrowed and stays open.
        step.emplace(std::move(next));
        parent = step->Get();
    }
    fault = TQuarantineFault::None;
    return TVolumeQuarantine(std::move(*step));
}

// Both files are TNewFile objects, so any return before the two Keep calls at the end removes what
// was made. `record` may already be partly filled in when this returns false.
bool TVolumeQuarantine::Keep(int file, TQuarantineRecord& record, TQuarantineFault& fault) const {
    std::uint32_t randomBits = 0;
    if (!RandomBytes(&randomBits, sizeof randomBits) ||
        !RandomBytes(record.Salt.data(), record.Salt.size())) {
        fault = TQuarantineFault::Random;
        return false;
    }
    const std::optional<std::uint64_t> now = NowTicks();
    // The identifier is built from the same instant that is stored as KeptAt, plus the random
    // bits, so two copies kept at the same instant can still get different names.
    const std::optional<std::string> id = now ? QuarantineId(*now, randomBits) : std::nullopt;
    if (!id) {
        fault = TQuarantineFault::Clock;
        return false;
    }
    record.Id = *id;
    record.KeptAt = *now;
    TNewFile data(folder_.Get(), DataFileName(*id));
    if (data.Get() < 0) {
        fault = TQuarantineFault::Write;
        return false;
    }
    TFileSink sink(data.Get());
    TQuarantineWriter writer(sink, record.Salt);
    if (const TQuarantineFault copied = CopyInto(file, writer); copied != TQuarantineFault::None) {
        fault = copied;
        return false;
    }
    // Size and hash are known only once the writer has finished, which is why the record is
    // serialized after the data and not before.
    const std::optional<TKeptBytes> kept = writer.Finish();
    if (!kept) {
        fault = TQuarantineFault::Write;
        return false;
    }
    record.Size = kept->Size;
    record.Sha256 = kept->Sha256;
    const TRecordBytes bytes = Serialized(record);
    if (bytes.Fault != TRecordFault::None) {
        fault = TQuarantineFault::Record;
        return false;
    }
    // Under a name no listing takes for an entry's, until it is whole.
    TNewFile recordFile(folder_.Get(), "." + *id + ".nouvelle");
    TFileSink recordSink(recordFile.Get());
    // The order matters: the record's bytes are flushed before the rename, so its final name never
    // stands for a half-written file, and the folder is synced last so that the names themselves
    // last. A failed creation stops the chain before anything is written to descriptor -1.
    if (recordFile.Get() < 0 || !recordSink.Write(bytes.Bytes) || !recordSink.Flush() ||
        !recordFile.RenameTo(RecordFileName(*id)) || ::fsync(folder_.Get()) != 0) {
        fault = TQuarantineFault::Write;
        return false;
    }
    data.Keep();
    recordFile.Keep();
    fault = TQuarantineFault::None;
    return true;
}

// The record goes first: if the work stops between the two calls, no record is left pointing to a
// copy that is gone. Failures are not reported.
void TVolumeQuarantine::Drop(const std::string& id) const {
    ::unlinkat(folder_.Get(), RecordFileName(id).c_str(), 0);
    ::unlinkat(folder_.Get(), DataFileName(id).c_str(), 0);
}

std::optional<TVolumeQuarantine> OpenVolumeQuarantine(const std::filesystem::path& root,
                                                      TQuarantineFault& fault, TQuarantineOpening opening) {
    std::vector<std::filesystem::path> found = FindFolders(root, "ProgramData");
    // A restore stops here, so that looking for copies never creates a folder on the volume.
    if (found.empty() && opening == TQuarantineOpening::Existing) {
        fault = TQuarantineFault::Missing;
        return std::nullopt;
    }
    if (found.empty()) {
        // Windows XP has none: one is made, as Windows since Vista has it, and the
        // console of a later Windows on the same volume finds the copies there.
        if (::mkdir((root / "ProgramData").c_str(), 0755) != 0 && errno != EEXIST) {
            fault = TQuarantineFault::NoProgramData;
            return std::nullopt;
        }
        found.push_back(root / "ProgramData");
    }
    // FindFolders lists real folders only, but the name could have changed since, so a link is
    // refused again at the opening. If several spellings exist, the first in name order is used.
    const TDescriptor programData(
        ::open(found.front().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (programData.Get() < 0) {
        fault = errno == ELOOP || errno == ENOTDIR ? TQuarantineFault::NotAFolder : TQuarantineFault::Open;
        return std::nullopt;
    }
    return TVolumeQuarantine::Open(programData.Get(), fault, opening);
}

TDescriptor TVolumeQuarantine::Data(const std::string& id, TKeptFault& fault) const {
    return OpenKept(folder_.Get(), DataFileName(id), fault);
}

TKeptRecord TVolumeQuarantine::Record(const std::string& id) const {
    TKeptRecord kept;
    const TDescriptor file = OpenKept(folder_.Get(), RecordFileName(id), kept.fault);
    if (file.Get() < 0) {
        return kept;
    }
    // One byte past the bound tells a record too large, whatever its size says.
    std::vector<std::uint8_t> bytes(kMaxRecordSize + 1);
    std::size_t held = 0;
    while (held < bytes.size()) {
        const ssize_t got =
            ::pread(file.Get(), bytes.data() + held, bytes.size() - held, static_cast<off_t>(held));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            kept.fault = TKeptFault::Read;
            return kept;
        }
        if (got == 0) {
            break;
        }
        held += static_cast<std::size_t>(got);
    }
    // Reading stops at the end of the file or when the buffer is full; only a full buffer,
    // kMaxRecordSize + 1 bytes, gets here.
    if (held > kMaxRecordSize) {
        kept.fault = TKeptFault::TooLarge;
        return kept;
    }
    bytes.resize(held);
    TParsedRecord parsed = ParsedRecord(bytes);
    if (parsed.Fault != TRecordFault::None) {
        kept.fault = TKeptFault::Form;
        kept.form = parsed.Fault;
        return kept;
    }
    // A record stored under another entry's file name is refused, or its path and hash would be
    // applied to the wrong data file.
    if (parsed.Record->Id != id) {
        kept.fault = TKeptFault::OtherId;
        return kept;
    }
    kept.record = std::move(parsed.Record);
    return kept;
}

std::vector<std::string> TVolumeQuarantine::Prune() const {
    const std::optional<std::uint64_t> now = NowTicks();
    // Opens the folder anew because fdopendir takes over the descriptor it is given and closedir
    // closes it; folder_ must remain usable for fstatat and Drop.
    const int listed = ::openat(folder_.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* const folder = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!now || folder == nullptr) {
        if (listed >= 0) {
            ::close(listed);
        }
        return {};
    }
    std::map<std::string, TKeptEntry> entries;
    while (const dirent* entry = ::readdir(folder)) {
        const std::optional<TEntryFile> file = EntryFileOf(entry->d_name);
        struct stat info {};
        if (!file || ::fstatat(folder_.Get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode)) {
            continue;
        }
        // The data file and the record of one identifier meet in the same map entry, in whatever
        // order they are listed, and their sizes add up: 5000 and 300 bytes count as 5300. An
        // entry with only one of its files counts too.
        TKeptEntry& kept = entries[file->Id];
        kept.Id = file->Id;
        // The age comes from the identifier, so no record has to be read or parsed; an identifier
        // that gives no time counts as 0, the oldest possible.
        kept.KeptAt = KeptAtOf(file->Id).value_or(0);
        kept.Size += static_cast<std::uint64_t>(info.st_size);
    }
    ::closedir(folder);
    std::vector<TKeptEntry> all;
    for (auto& [id, entry] : entries) {
        all.push_back(std::move(entry));
    }
    // Removal starts once the listing is closed, so the folder does not change while it is being
    // read.
    std::vector<std::string> removed = EntriesToRemove(all, *now);
    for (const std::string& id : removed) {
        Drop(id);
    }
    return removed;
}

std::optional<struct timespec> LinuxTime(std::uint64_t ticks) {
    constexpr std::uint64_t kLastSecond = static_cast<std::uint64_t>(std::numeric_limits<std::time_t>::max());
    // The first test also protects the subtraction in the second, which would wrap round on
    // unsigned values.
    if (ticks < kUnixEpochTicks || (ticks - kUnixEpochTicks) / kTicksPerSecond > kLastSecond) {
        return std::nullopt;
    }
    const std::uint64_t since = ticks - kUnixEpochTicks;
    struct timespec time {};
    time.tv_sec = static_cast<std::time_t>(since / kTicksPerSecond);
    // The rest below one second is in 100 ns steps: 15,000,000 ticks after 1970 give 1 s and
    // 5,000,000 × 100 = 500,000,000 ns.
    time.tv_nsec = static_cast<long>(since % kTicksPerSecond * 100);
    return time;
}

// Nanoseconds below a full step are dropped: 250 ns count as 2 steps, so a time taken to Windows
// and back can lose up to 99 ns.
std::uint64_t WindowsTicks(const struct timespec& time) {
    if (time.tv_sec < 0) {
        return 0;
    }
    return kUnixEpochTicks + static_cast<std::uint64_t>(time.tv_sec) * kTicksPerSecond +
           static_cast<std::uint64_t>(time.tv_nsec) / 100;
}
