/*
 * Removes an infected file and the start-up values found for it, keeping a copy first when copies
 * are wanted. DeleteFile and RemoveValues share the state of one hit (found_, erase_, last_), so
 * they must run in that order for each hit, before the next file is begun.
 */
#include "kept_cleaning_win.h"

#include <windows.h>

#include "kept_places.h"
#include "wide_text.h"

namespace {

// Joins the two halves into one count of 100-nanosecond steps: high 1 and low 0 give 4294967296.
std::uint64_t Ticks(const FILETIME& time) {
    return std::uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime;
}

// The record of a file about to be erased, open as `file` at `path`, and of the values
// found to launch it.
TQuarantineRecord RecordOf(const std::wstring& path, TOpenedFile& file, const std::wstring& virusName,
                           const std::vector<TFoundStartupValue>& values) {
    TQuarantineRecord record;
    record.OriginalPath = path;
    BY_HANDLE_FILE_INFORMATION information{};
    // When this query fails, the times and attributes stay as the record was constructed, and the
    // copy is still attempted.
    if (GetFileInformationByHandle(reinterpret_cast<HANDLE>(file.Contents().Native()), &information)) {
        record.CreationTime = Ticks(information.ftCreationTime);
        record.LastWriteTime = Ticks(information.ftLastWriteTime);
        record.LastAccessTime = Ticks(information.ftLastAccessTime);
        record.Attributes = information.dwFileAttributes;
    }
    record.SignatureName = WideToUtf8RestoringBytes(virusName);
    for (const TFoundStartupValue& value : values) {
        record.Values.push_back({RecordedView(value.view), kKeptValuesKey, value.name, value.type,
                                 std::vector<std::uint8_t>(value.data.begin(), value.data.end())});
    }
    return record;
}

}  // namespace

// Kept without a store becomes Refused, so store_ is not null wherever a copy is made. The store
// is not owned and must outlive this object.
TKeepingRemovals::TKeepingRemovals(TCopies copies, const TQuarantineStore* store, TStartupPolicy policy,
                                   std::function<std::wstring()> virusName,
                                   std::function<bool(const std::wstring&)> valuesFor, std::string cleaner,
                                   std::string version)
    : copies_(store == nullptr && copies == TCopies::Kept ? TCopies::Refused : copies),
      store_(store),
      policy_(policy),
      virusName_(std::move(virusName)),
      valuesFor_(std::move(valuesFor)),
      cleaner_(std::move(cleaner)),
      version_(std::move(version)) {}

TRemovals TKeepingRemovals::Removals() {
    // Both callbacks hold this, so the object must stay in place while they are in use. The second
    // ignores its arguments, because DeleteFile has already chosen the values.
    return TRemovals{
        .deleteFile = [this](const std::wstring& path, TOpenedFile& file) { return DeleteFile(path, file); },
        .removeAutorun = [this](const std::wstring&, const std::wstring&) { return RemoveValues(); },
    };
}

TErase TKeepingRemovals::DeleteFile(const std::wstring& path, TOpenedFile& file) {
    // The run gives the folder as walked, ending in a backslash, and the bare name.
    const std::size_t cut = path.rfind(L'\\') + 1;
    const std::wstring folder = path.substr(0, cut);
    found_ = valuesFor_(folder) ? FindStartupValues(policy_, folder, path.substr(cut))
                                : std::vector<TFoundStartupValue>{};
    // Reset before any return, so that neither LastCopy nor RemoveValues sees the previous hit's
    // outcome.
    last_ = {};
    erase_ = TErase::Refused;
    if (copies_ == TCopies::Refused) {
        found_.clear();
        return erase_;
    }
    if (copies_ == TCopies::Kept) {
        TQuarantineRecord record = RecordOf(path, file, virusName_(), found_);
        record.Cleaner = cleaner_;
        record.Version = version_;
        if (!store_->Keep(file.Contents(), record, last_.fault)) {
            // Nothing goes that could not be put back.
            found_.clear();
            return erase_;
        }
        last_.id = record.Id;
    }
    erase_ = file.Erase();
    // NameOnly is not counted: the name went, but the content may remain under another hard link.
    erased_ += erase_ == TErase::Erased ? 1 : 0;
    return erase_;
}

bool TKeepingRemovals::RemoveValues() {
    int removed = 0;
    for (const TFoundStartupValue& value : found_) {
        removed += RemoveFoundStartupValue(value) ? 1 : 0;
    }
    found_.clear();
    valuesRemoved_ += removed;
    // NameOnly counts as gone here, since the file no longer stands under this path and its copy
    // is needed to put it back.
    const bool fileGone = erase_ == TErase::Erased || erase_ == TErase::NameOnly;
    // If the erase was refused but one value was removed, the copy stays, because its record holds
    // that value.
    if (!last_.id.empty() && !fileGone && removed == 0) {
        // Nothing was removed: there is nothing to put back.
        store_->Remove(last_.id);
        last_.id.clear();
    }
    return removed > 0;
}
