#include "opened_file_win.h"

#include <utility>

#include "bcs_file.h"
#include "extended_path_win.h"
#include "grown_answer_win.h"
#include "owned_handle_win.h"
#include "windows_path.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// FileDispositionInfoEx, FILE_DISPOSITION_INFO_EX and its flags, which the headers give
// only to programs built for Windows 10; the program runs on Windows 7 and asks at run
// time. The class's number is Windows' own.
constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
struct TDispositionEx {
    DWORD flags;
};
constexpr DWORD kDispositionDelete = 0x1;
constexpr DWORD kDispositionPosixSemantics = 0x2;

// Marks the open file for deletion. With POSIX semantics (Windows 10 and later) its
// name goes at once, even while another process still holds it open; elsewhere it goes
// when the last handle on it is closed, as a deletion by path would. A read-only file
// is refused either way.
bool MarkForDeletion(HANDLE handle) {
    TDispositionEx posix{kDispositionDelete | kDispositionPosixSemantics};
    if (SetFileInformationByHandle(handle, kFileDispositionInfoEx, &posix, sizeof posix)) {
        return true;
    }
    const DWORD error = GetLastError();
    // Only a system that does not know the request falls back; a refusal stands.
    if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_FUNCTION &&
        error != ERROR_CALL_NOT_IMPLEMENTED) {
        return false;
    }
    FILE_DISPOSITION_INFO plain{TRUE};
    return SetFileInformationByHandle(handle, FileDispositionInfo, &plain, sizeof plain) != 0;
}

// The name part of a path, after its last backslash.
std::wstring NameOf(const std::wstring& path) {
    return path.substr(path.find_last_of(L'\\') + 1);
}

// The name as Wine gives it back in a final path: without the dots and blanks that end
// it (Windows keeps them). Either form lies in the same folder.
std::wstring WithoutFinalDotsAndBlanks(std::wstring name) {
    while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) {
        name.pop_back();
    }
    return name;
}

// Where the system itself sends a 32-bit program on 64-bit Windows: the Windows
// folder's regedit.exe opens as SysWOW64's own (system32 is SysWOW64 for it as a
// whole, and resolves so). Such a file lies where the system means it to.
bool RedirectedBySystem(const std::wstring& final, const std::wstring& resolvedFolder,
                        const std::wstring& name) {
    struct TPlaces {
        std::optional<std::wstring> windows, sysWow64;
    };
    static const TPlaces places = [] {
        const auto folder = [](UINT(WINAPI * ask)(LPWSTR, UINT)) -> std::optional<std::wstring> {
            const auto given = GrownAnswer([ask](wchar_t* buffer, DWORD size) { return ask(buffer, size); });
            return given ? ResolveFolder(WithBackslash(*given)) : std::nullopt;
        };
        return TPlaces{folder(&GetWindowsDirectoryW), folder(&GetSystemWow64DirectoryW)};
    }();
    return places.windows && places.sysWow64 && SamePath(resolvedFolder, *places.windows) &&
           SamePath(final, *places.sysWow64 + name);
}

class TWinOpenedFile : public TOpenedFile {
  public:
    TWinOpenedFile(HANDLE handle, bool forErase) : forErase_(forErase) {
        contents_.Adopt(reinterpret_cast<std::intptr_t>(handle));
    }

    TReadOnlyFile& Contents() override { return contents_; }

    TErase Erase() override {
        if (!forErase_ || !contents_.IsOpen()) {
            return TErase::Refused;
        }
        // Counted just before the erase: a name added since the file was read keeps it.
        BY_HANDLE_FILE_INFORMATION information{};
        const bool counted = GetFileInformationByHandle(Handle(), &information) != 0;
        const bool marked = MarkForDeletion(Handle());
        contents_.Close();
        if (!marked) {
            return TErase::Refused;
        }
        return counted && information.nNumberOfLinks <= 1 ? TErase::Erased : TErase::NameOnly;
    }

  private:
    HANDLE Handle() const { return reinterpret_cast<HANDLE>(contents_.Native()); }

    TReadOnlyFile contents_;
    bool forErase_;
};

HANDLE OpenOnce(const std::wstring& path, DWORD access) {
    return CreateFileW(ExtendedPath(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

}  // namespace

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

std::optional<std::wstring> FinalPath(HANDLE handle) {
    return GrownAnswer([handle](wchar_t* buffer, DWORD size) {
        return GetFinalPathNameByHandleW(handle, buffer, size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    });
}

std::optional<std::wstring> ResolveFolder(const std::wstring& folder) {
    // A folder opens only with backup semantics; reading its attributes is all it takes.
    const TOwnedHandle handle(CreateFileW(ExtendedPath(folder).c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!handle.Valid() || !GetFileInformationByHandle(handle.Get(), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return std::nullopt;
    }
    const std::optional<std::wstring> final = FinalPath(handle.Get());
    return final ? std::optional(WithBackslash(*final)) : std::nullopt;
}

std::unique_ptr<TOpenedFile> OpenListedFile(const std::wstring& path, const std::wstring& resolvedFolder,
                                            bool forErase, TUnread& why) {
    why = TUnread::Failed;
    HANDLE opened = OpenOnce(path, GENERIC_READ | (forErase ? DELETE : 0));
    if (opened == INVALID_HANDLE_VALUE && forErase) {
        // In use without sharing its deletion, or protected from it: still read, and
        // the erase is then refused.
        forErase = false;
        opened = OpenOnce(path, GENERIC_READ);
    }
    TOwnedHandle handle(opened);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!handle.Valid() || !GetFileInformationByHandle(handle.Get(), &information)) {
        return nullptr;
    }
    constexpr DWORD kNotPlain =
        FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
    if ((information.dwFileAttributes & kNotPlain) != 0) {
        why = TUnread::Link;
        return nullptr;
    }
    // Where the file opened really is must be the listed name in the folder walked: a
    // file reached through a link swapped in for its folder lies elsewhere, and a file
    // link that the system followed (Wine does) has its target's name.
    const std::wstring name = NameOf(path);
    const std::optional<std::wstring> final = FinalPath(handle.Get());
    const bool inPlace = final && (SamePath(*final, resolvedFolder + name) ||
                                   SamePath(*final, resolvedFolder + WithoutFinalDotsAndBlanks(name)) ||
                                   RedirectedBySystem(*final, resolvedFolder, name));
    if (!inPlace) {
        why = TUnread::Elsewhere;
        return nullptr;
    }
    return std::make_unique<TWinOpenedFile>(handle.Release(), forErase);
}
