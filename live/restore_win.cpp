#include "restore_win.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "extended_path_win.h"
#include "grown_answer_win.h"
#include "handle_sink_win.h"
#include "kept_places.h"
#include "opened_file_win.h"
#include "owned_handle_win.h"
#include "quarantine_id.h"
#include "registry_key_win.h"
#include "windows_path.h"

namespace {

// The attributes given back with a file: what it looked like, never what the system
// would read as another kind of file (a reparse point, a sparse, compressed, encrypted
// or offline file) or a temporary one.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The start-up key under HKEY_LOCAL_MACHINE, as the record names it without its root.
constexpr std::wstring_view kRunKeyRoot = L"HKLM\\";
static_assert(std::wstring_view(kKeptValuesKey).starts_with(kRunKeyRoot));
constexpr const wchar_t* kRunSubKey = kKeptValuesKey + kRunKeyRoot.size();

TFileRestore Outcome(TRestoreOutcome outcome, std::wstring path, DWORD error = 0,
                     TRestoreFault fault = TRestoreFault::None) {
    return TFileRestore{outcome, error, fault, std::move(path)};
}

// `name` in the folder whose final path is `folder` (a drive root's ends in a backslash).
std::wstring Child(const std::wstring& folder, std::wstring_view name) {
    return WithBackslash(folder) + std::wstring(name);
}

// A folder opened itself, never what a link it is leads to, with the right to list it:
// the system holds other openings to the sharing of a handle with a right to the data
// only. Shared for reading and writing but not deletion, so that while it is held
// nobody can rename, remove or replace it.
TOwnedHandle OpenFolderItself(const std::wstring& extended) {
    return TOwnedHandle(CreateFileW(extended.c_str(),
                                    FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

// Whether the folder opened at `extended` lies at `final` because the system shows this
// program another folder under that name: a 32-bit program on 64-bit Windows is shown
// SysWOW64 as its system32, where the file it cleaned lay.
bool IsShownSystemFolder(const std::wstring& extended, const std::wstring& final) {
    const auto system =
        GrownAnswer([](wchar_t* buffer, DWORD size) { return GetSystemDirectoryW(buffer, size); });
    const auto shown =
        GrownAnswer([](wchar_t* buffer, DWORD size) { return GetSystemWow64DirectoryW(buffer, size); });
    BOOL wow64 = FALSE;
    return system && shown && IsWow64Process(GetCurrentProcess(), &wow64) && wow64 &&
           SamePath(WithBackslash(extended), WithBackslash(ExtendedPath(*system))) &&
           SamePath(WithBackslash(final), WithBackslash(ExtendedPath(*shown)));
}

// Opens the folder at `extended` (`plain` as the caller says it) and holds it to be a
// plain folder: the refusal otherwise. When `mustLieThere`, the folder must also lie at
// `extended` once open, so that a link the system followed all the same (Wine does) is
// refused too.
std::optional<TFileRestore> OpenPlainFolder(const std::wstring& extended, const std::wstring& plain,
                                            TOwnedHandle& folder, bool mustLieThere) {
    folder = OpenFolderItself(extended);
    if (!folder.Valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return Outcome(TRestoreOutcome::NoFolder, plain);
        }
        return Outcome(TRestoreOutcome::Failed, plain, error);
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(folder.Get(), &information)) {
        return Outcome(TRestoreOutcome::Failed, plain, GetLastError());
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return Outcome(TRestoreOutcome::Link, plain);
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return Outcome(TRestoreOutcome::NotAFolder, plain);
    }
    if (mustLieThere) {
        const std::optional<std::wstring> final = FinalPath(folder.Get());
        if (!final || !(SamePath(WithBackslash(*final), WithBackslash(extended)) ||
                        IsShownSystemFolder(extended, *final))) {
            return Outcome(TRestoreOutcome::Link, plain);
        }
    }
    return std::nullopt;
}

// A time of the record as the system takes it, or null to leave it as it is: 0 says
// none was kept, and a time past the signed range is a request to the file system (stop
// or resume keeping that time), never a time.
const FILETIME* TimeOf(std::uint64_t ticks, FILETIME& time) {
    if (ticks == 0 || ticks > static_cast<std::uint64_t>(INT64_MAX)) {
        return nullptr;
    }
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return &time;
}

// Gives the file its recorded times, then its kept attributes: read-only last, since
// it would refuse the times.
bool GiveBackTimesAndAttributes(HANDLE file, const TQuarantineRecord& record) {
    FILETIME creation{}, lastAccess{}, lastWrite{};
    if (!SetFileTime(file, TimeOf(record.CreationTime, creation), TimeOf(record.LastAccessTime, lastAccess),
                     TimeOf(record.LastWriteTime, lastWrite))) {
        return false;
    }
    // Times of 0 leave the times as they are now; attributes of 0 would too, so a file
    // kept with none is made a plain one.
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = record.Attributes & kKeptAttributes;
    if (basic.FileAttributes == 0) {
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    }
    return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) != 0;
}

// Makes the file `extended` new (`plain` as the caller says it), never through a link,
// fills it from the copy and, when `withMetadata`, gives it the record's times and
// attributes; a file not made whole is deleted.
TFileRestore WriteNewFile(const std::wstring& extended, const std::wstring& plain,
                          const TQuarantineRecord& record, TByteSource& copy, bool withMetadata) {
    const TOwnedHandle file(CreateFileW(extended.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.Valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
            return Outcome(TRestoreOutcome::Taken, plain);
        }
        return Outcome(TRestoreOutcome::Failed, plain, error);
    }
    const std::optional<std::wstring> final = FinalPath(file.Get());
    if (!final || !SamePath(*final, extended)) {
        Discard(file.Get());
        return Outcome(TRestoreOutcome::Link, plain);
    }
    THandleSink sink(file.Get());
    const TRestoreFault fault = Restore(copy, record.Salt, TKeptBytes{record.Size, record.Sha256}, sink);
    if (fault == TRestoreFault::Write) {
        Discard(file.Get());
        return Outcome(TRestoreOutcome::Failed, plain, sink.Error());
    }
    if (fault != TRestoreFault::None) {
        Discard(file.Get());
        return Outcome(TRestoreOutcome::CopyFault, plain, 0, fault);
    }
    if (withMetadata && !GiveBackTimesAndAttributes(file.Get(), record)) {
        const DWORD error = GetLastError();
        Discard(file.Get());
        return Outcome(TRestoreOutcome::Failed, plain, error);
    }
    return Outcome(TRestoreOutcome::Restored, plain);
}

TValueRestore RestoreValue(const TRemovedValue& value) {
    TValueRestore outcome{TRestoreOutcome::Failed, 0, value.Name};
    // Only the start-up key, and a name that is the whole name (the registry would take
    // one holding a NUL for the name before it).
    if (!IsKeptValuesKey(value.KeyPath, value.View) || value.Name.find(L'\0') != std::wstring::npos ||
        value.Data.size() > kMaxValueData) {
        outcome.error = ERROR_BAD_PATHNAME;
        return outcome;
    }
    if (value.Type != REG_SZ && value.Type != REG_EXPAND_SZ) {
        outcome.outcome = TRestoreOutcome::BadType;
        return outcome;
    }
    const REGSAM view = value.View == kView32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
    TRegistryKey key;
    if (!key.Open(HKEY_LOCAL_MACHINE, kRunSubKey, KEY_QUERY_VALUE | KEY_SET_VALUE | view)) {
        outcome.error = GetLastError();
        return outcome;
    }
    // The registry makes no value only when it is missing: between this look and the
    // writing another could make one, which is then replaced.
    const LSTATUS there = RegQueryValueExW(key.Get(), value.Name.c_str(), nullptr, nullptr, nullptr, nullptr);
    if (there == ERROR_SUCCESS || there == ERROR_MORE_DATA) {
        outcome.outcome = TRestoreOutcome::Taken;
        return outcome;
    }
    if (there != ERROR_FILE_NOT_FOUND) {
        outcome.error = static_cast<DWORD>(there);
        return outcome;
    }
    const LSTATUS set = RegSetValueExW(key.Get(), value.Name.c_str(), 0, value.Type, value.Data.data(),
                                       static_cast<DWORD>(value.Data.size()));
    if (set != ERROR_SUCCESS) {
        outcome.error = static_cast<DWORD>(set);
        return outcome;
    }
    outcome.outcome = TRestoreOutcome::Restored;
    return outcome;
}

}  // namespace

TFileRestore RestoreFile(const TQuarantineRecord& record, TByteSource& scrambledCopy) {
    const std::wstring& path = record.OriginalPath;
    if (!IsPlainDrivePath(path)) {
        return Outcome(TRestoreOutcome::Failed, path, ERROR_BAD_PATHNAME);
    }
    // The drive root, then each folder down, looked for in its parent's final path and
    // held until the file is written.
    std::wstring plain = path.substr(0, 3);  // X:\, a plain drive path's start
    std::wstring where = ExtendedPath(plain);
    std::vector<TOwnedHandle> held;
    for (std::size_t from = 3;;) {
        TOwnedHandle folder;
        if (auto refused = OpenPlainFolder(where, plain, folder, true)) {
            return *refused;
        }
        // Below a folder the system shows under another name, each step is looked for
        // where the folder lies.
        if (const std::optional<std::wstring> final = FinalPath(folder.Get())) {
            where = *final;
        }
        held.push_back(std::move(folder));
        const std::size_t end = path.find(L'\\', from);
        where = Child(where, std::wstring_view(path).substr(from, end - from));
        if (end == std::wstring::npos) {
            break;
        }
        plain = path.substr(0, end);
        from = end + 1;
    }
    return WriteNewFile(where, path, record, scrambledCopy, true);
}

TFileRestore RestoreFileInto(const TQuarantineRecord& record, TByteSource& scrambledCopy,
                             const std::wstring& folder) {
    if (!IsQuarantineId(record.Id) || !IsPlainDrivePath(record.OriginalPath)) {
        return Outcome(TRestoreOutcome::Failed, record.OriginalPath, ERROR_BAD_PATHNAME);
    }
    if (!IsAbsolutePath(folder)) {
        return Outcome(TRestoreOutcome::Failed, folder, ERROR_BAD_PATHNAME);
    }
    const std::wstring name = std::wstring(record.Id.begin(), record.Id.end()) + L"_" +
                              record.OriginalPath.substr(record.OriginalPath.rfind(L'\\') + 1);
    // A drive root is opened with its backslash, any other folder without.
    std::wstring named = folder;
    while (named.size() > 3 && named.back() == L'\\') {
        named.pop_back();
    }
    TOwnedHandle held;
    if (auto refused = OpenPlainFolder(ExtendedPath(named), folder, held, false)) {
        return *refused;
    }
    const std::optional<std::wstring> final = FinalPath(held.Get());
    if (!final) {
        return Outcome(TRestoreOutcome::Failed, folder, GetLastError());
    }
    return WriteNewFile(Child(*final, name), Child(folder, name), record, scrambledCopy, false);
}

std::vector<TValueRestore> RestoreValues(const TQuarantineRecord& record) {
    std::vector<TValueRestore> outcomes;
    outcomes.reserve(record.Values.size());
    for (const TRemovedValue& value : record.Values) {
        outcomes.push_back(RestoreValue(value));
    }
    return outcomes;
}
