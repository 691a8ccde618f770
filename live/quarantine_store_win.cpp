/*
 * Writes, lists, reads back and removes quarantine entries, each a data file and a record file
 * named from one identifier. Keep streams a file through the scrambling writer into the data file,
 * then writes the record under a temporary name and renames it last, so the record's own name
 * appears only after both are written. Prune works through Entries and Remove, while ReadRecord
 * and OpenCopy share OpenEntryFile and its checks. The methods share no state but the folder, held
 * open as long as the store lives.
 */
#include "quarantine_store_win.h"

#include <bcrypt.h>

#include <algorithm>
#include <array>
#include <map>
#include <span>

#include "extended_path_win.h"
#include "handle_sink_win.h"
#include "opened_file_win.h"
#include "owned_handle_win.h"
#include "quarantine_id.h"

namespace {

bool RandomBytes(void* into, std::size_t size) {
    // With the system-preferred flag, the algorithm handle has to be null.
    return BCRYPT_SUCCESS(BCryptGenRandom(nullptr, static_cast<PUCHAR>(into), static_cast<ULONG>(size),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

std::wstring Widened(const std::string& ascii) {
    // Right for ASCII alone: each char becomes one wchar_t, with no decoding.
    return std::wstring(ascii.begin(), ascii.end());
}

// A file made in the quarantine folder, never over another, removed through its own
// handle unless kept: a copy that is not whole leaves nothing behind.
class TNewFile {
  public:
    explicit TNewFile(const std::wstring& path)
        : file_(CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)) {}
    ~TNewFile() {
        // The body runs before file_ is destroyed, so the handle is still open here.
        if (file_.Valid() && !kept_) {
            Discard(file_.Get());
        }
    }
    TNewFile(const TNewFile&) = delete;
    TNewFile& operator=(const TNewFile&) = delete;

    bool Valid() const { return file_.Valid(); }
    HANDLE Get() const { return file_.Get(); }
    void Keep() { kept_ = true; }
    // Renames the file, through its handle, to `path` in the same folder, never over a file.
    bool RenameTo(const std::wstring& path) {
        const std::size_t bytes = path.size() * sizeof(wchar_t);
        // FILE_RENAME_INFO already holds one wchar_t of the name, so this leaves room for the
        // whole path and a zero after it. FileNameLength counts bytes without that zero: 10
        // characters give 20.
        std::vector<std::uint8_t> buffer(sizeof(FILE_RENAME_INFO) + bytes);
        auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
        rename->ReplaceIfExists = FALSE;
        rename->RootDirectory = nullptr;
        rename->FileNameLength = static_cast<DWORD>(bytes);
        std::copy_n(path.data(), path.size(), rename->FileName);
        return SetFileInformationByHandle(file_.Get(), FileRenameInfo, rename,
                                          static_cast<DWORD>(buffer.size())) != 0;
    }

  private:
    TOwnedHandle file_;
    bool kept_ = false;
};

class THandleSource : public TByteSource {
  public:
    explicit THandleSource(TOwnedHandle file) : file_(std::move(file)) {}
    std::optional<std::size_t> Read(std::span<std::uint8_t> into) override {
        DWORD got = 0;
        // Capped at 1 MiB so that the length fits a DWORD: a span of 5,000,000 bytes is asked for
        // 1,048,576. Callers must take a short read as normal; only 0 is the end.
        const auto request = static_cast<DWORD>(std::min<std::size_t>(into.size(), 1u << 20));
        if (!ReadFile(file_.Get(), into.data(), request, &got, nullptr)) {
            return std::nullopt;
        }
        return got;
    }

  private:
    TOwnedHandle file_;
};

// The file's bytes from its start, through its opening, into `writer`: None, or why not.
TKeepFault CopyInto(TReadOnlyFile& contents, TQuarantineWriter& writer) {
    LARGE_INTEGER size{};
    // Refuses a large file before copying any of it. When the size cannot be had the copy goes on,
    // and the writer's own limit, seen through TooLarge below, still applies.
    if (GetFileSizeEx(reinterpret_cast<HANDLE>(contents.Native()), &size) &&
        static_cast<std::uint64_t>(size.QuadPart) > kMaxCopySize) {
        return TKeepFault::Large;
    }
    // The handle's position may be anywhere after earlier reads, and a copy begun midway would
    // lack the file's start.
    if (!contents.SeekTo(0)) {
        return TKeepFault::Read;
    }
    std::vector<std::uint8_t> block(1 << 16);
    for (;;) {
        std::size_t got = 0;
        if (contents.Read(block.data(), block.size(), got) != 0) {
            return TKeepFault::Read;
        }
        if (got == 0) {
            return TKeepFault::None;
        }
        if (!writer.Write(std::span(block.data(), got))) {
            return writer.TooLarge() ? TKeepFault::Large : TKeepFault::Write;
        }
    }
}

// An entry's file opened to be read: a plain file, lying where its path says (never
// what a link leads to); invalid otherwise.
TOwnedHandle OpenEntryFile(const std::wstring& path, std::uint64_t& size) {
    // Sharing reading alone keeps others from opening the file to write or delete it while it is
    // held; the open fails if someone already has it so.
    TOwnedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.Valid() || !GetFileInformationByHandle(file.Get(), &information) ||
        (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        return {};
    }
    const std::optional<std::wstring> final = FinalPath(file.Get());
    if (!final || !SamePath(*final, path)) {
        return {};
    }
    // Set on success only. The high half counts units of 4 GiB: high 1 and low 5 give
    // 4,294,967,301.
    size = std::uint64_t{information.nFileSizeHigh} << 32 | information.nFileSizeLow;
    return file;
}

}  // namespace

std::uint64_t NowTicks() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return std::uint64_t{now.dwHighDateTime} << 32 | now.dwLowDateTime;
}

std::wstring TQuarantineStore::PathOf(const std::string& fileName) const {
    return folder_.Path() + L"\\" + Widened(fileName);
}

// Each early return leaves the cleanup to the destructors of data and recordFile, which delete
// what is not marked kept. The record may by then be partly filled in, so a caller must not use it
// after false.
bool TQuarantineStore::Keep(TReadOnlyFile& contents, TQuarantineRecord& record, TKeepFault& fault) const {
    std::uint32_t randomBits = 0;
    if (!RandomBytes(&randomBits, sizeof randomBits) ||
        !RandomBytes(record.Salt.data(), record.Salt.size())) {
        fault = TKeepFault::Random;
        return false;
    }
    const std::uint64_t now = NowTicks();
    const std::optional<std::string> id = QuarantineId(now, randomBits);
    if (!id) {
        fault = TKeepFault::Clock;
        return false;
    }
    record.Id = *id;
    record.KeptAt = now;
    // Should the identifier already be in use, this fails as Write and the existing copy is
    // untouched.
    TNewFile data(PathOf(DataFileName(record.Id)));
    if (!data.Valid()) {
        fault = TKeepFault::Write;
        return false;
    }
    THandleSink sink(data.Get());
    TQuarantineWriter writer(sink, record.Salt);
    if (const TKeepFault copied = CopyInto(contents, writer); copied != TKeepFault::None) {
        fault = copied;
        return false;
    }
    const std::optional<TKeptBytes> kept = writer.Finish();
    if (!kept) {
        fault = TKeepFault::Write;
        return false;
    }
    record.Size = kept->Size;
    record.Sha256 = kept->Sha256;
    // Must come after the identifier, time, salt, size and hash are all set, since these bytes are
    // what is stored.
    const TRecordBytes bytes = Serialized(record);
    if (bytes.Fault != TRecordFault::None) {
        fault = TKeepFault::Record;
        return false;
    }
    // Under a name no listing takes for an entry's, until it is whole.
    TNewFile recordFile(PathOf("." + record.Id + ".nouvelle"));
    THandleSink recordSink(recordFile.Get());
    // The order matters: the flush precedes the rename, so the final name is not given to contents
    // still unwritten.
    if (!recordFile.Valid() || !recordSink.Write(bytes.Bytes) || !recordSink.Flush() ||
        !recordFile.RenameTo(PathOf(RecordFileName(record.Id)))) {
        fault = TKeepFault::Write;
        return false;
    }
    // Nothing after the rename can fail, so both files are kept together or neither is.
    data.Keep();
    recordFile.Keep();
    fault = TKeepFault::None;
    return true;
}

void TQuarantineStore::Remove(const std::string& id) const {
    if (!IsQuarantineId(id)) {
        return;
    }
    // Both deletions are tried, whatever the first one gives.
    DeleteFileW(PathOf(RecordFileName(id)).c_str());
    DeleteFileW(PathOf(DataFileName(id)).c_str());
}

std::optional<std::vector<TKeptEntry>> TQuarantineStore::Entries() const {
    WIN32_FIND_DATAW found{};
    const HANDLE raw = FindFirstFileExW((folder_.Path() + L"\\*").c_str(), FindExInfoBasic, &found,
                                        FindExSearchNameMatch, nullptr, 0);
    if (raw == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::vector<TKeptEntry> entries;
    std::map<std::string, std::size_t> where;
    do {
        const std::wstring name(found.cFileName);
        // Beyond dropping names that cannot be ours, this makes the narrowing to std::string below
        // lossless.
        if (name.size() > 64 ||
            std::any_of(name.begin(), name.end(), [](wchar_t unit) { return unit < 0x20 || unit > 0x7E; }) ||
            (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            continue;
        }
        const std::optional<TEntryFile> entry = EntryFileOf(std::string(name.begin(), name.end()));
        if (!entry) {
            continue;
        }
        // Maps an identifier to its index in entries, as push_back may move the elements. Two
        // files of one identifier, of 1000 and 300 bytes, give a single entry of 1300.
        const auto [at, added] = where.emplace(entry->Id, entries.size());
        if (added) {
            entries.push_back({entry->Id, KeptAtOf(entry->Id).value_or(0), 0});
        }
        entries[at->second].Size += std::uint64_t{found.nFileSizeHigh} << 32 | found.nFileSizeLow;
    } while (FindNextFileW(raw, &found));
    // Read before FindClose, which could change the last error. A listing cut short is refused
    // rather than passed off as complete.
    const bool whole = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(raw);
    if (!whole) {
        return std::nullopt;
    }
    return entries;
}

std::vector<std::string> TQuarantineStore::Prune(std::uint64_t now) const {
    const std::optional<std::vector<TKeptEntry>> entries = Entries();
    // Without a full listing nothing is removed.
    if (!entries) {
        return {};
    }
    std::vector<std::string> removed = EntriesToRemove(*entries, now);
    for (const std::string& id : removed) {
        Remove(id);
    }
    return removed;
}

TStoredRecord TQuarantineStore::ReadRecord(const std::string& id) const {
    TStoredRecord stored;
    std::uint64_t size = 0;
    const TOwnedHandle file =
        IsQuarantineId(id) ? OpenEntryFile(PathOf(RecordFileName(id)), size) : TOwnedHandle{};
    if (!file.Valid()) {
        stored.missing = true;
        return stored;
    }
    // Checked before the buffer is allocated, so a huge file costs no memory.
    if (size > kMaxRecordSize) {
        stored.fault = TRecordFault::TooLarge;
        return stored;
    }
    // One byte more than the size said: a record that grew meanwhile is not taken whole.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
    DWORD got = 0, total = 0;
    // ReadFile may give less than asked, hence the loop. For a size of 300 the buffer is 301: an
    // unchanged file ends at 300 with a read of 0, a grown one fills all 301.
    while (
        total < bytes.size() &&
        ReadFile(file.Get(), bytes.data() + total, static_cast<DWORD>(bytes.size() - total), &got, nullptr) &&
        got > 0) {
        total += got;
    }
    bytes.resize(total);
    TParsedRecord parsed = ParsedRecord(bytes);
    stored.fault = parsed.Fault;
    // A valid record lying under another entry's name is refused and not handed over.
    if (parsed.Record && parsed.Record->Id != id) {
        stored.fault = TRecordFault::BadId;
    } else {
        stored.record = std::move(parsed.Record);
    }
    return stored;
}

std::unique_ptr<TByteSource> TQuarantineStore::OpenCopy(const std::string& id) const {
    std::uint64_t size = 0;
    TOwnedHandle file = IsQuarantineId(id) ? OpenEntryFile(PathOf(DataFileName(id)), size) : TOwnedHandle{};
    if (!file.Valid()) {
        return nullptr;
    }
    // The source takes over the handle and closes it when destroyed.
    return std::make_unique<THandleSource>(std::move(file));
}
