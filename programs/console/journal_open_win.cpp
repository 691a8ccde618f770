#include "journal_open_win.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "extended_path_win.h"
#include "grown_answer_win.h"
#include "opened_file_win.h"
#include "printable_text.h"

namespace {

constexpr DWORD kPatienceMs = 60'000;

bool SamePlace(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

// `path` without a \\?\ prefix, as a person writes it: C:\... or \\server\share\...
std::wstring Unprefixed(std::wstring_view path) {
    if (path.starts_with(L"\\\\?\\UNC\\")) {
        return L"\\\\" + std::wstring(path.substr(8));
    }
    return std::wstring(path.starts_with(L"\\\\?\\") ? path.substr(4) : path);
}

// `path` made full (its "." and ".." steps taken), without a \\?\ prefix.
std::optional<std::wstring> FullPath(const std::wstring& path) {
    const std::optional<std::wstring> full = GrownAnswer([&path](wchar_t* buffer, DWORD size) {
        return GetFullPathNameW(path.c_str(), size, buffer, nullptr);
    });
    return full ? std::optional(Unprefixed(*full)) : std::nullopt;
}

// Where the full path `full` leads when no link on the way sends it elsewhere: its
// root (a drive, or a share) as the system resolves it (a mapped drive's share, a
// substituted drive's folder), then the rest of the path as written.
std::optional<std::wstring> FinalPathAsNamed(const std::wstring& full) {
    std::size_t rootEnd = 3;  // C:\ .
    if (full.starts_with(L"\\\\")) {
        const std::size_t server = full.find(L'\\', 2);
        const std::size_t share = server == std::wstring::npos ? server : full.find(L'\\', server + 1);
        if (share == std::wstring::npos) {
            return std::nullopt;
        }
        rootEnd = share + 1;
    }
    const std::optional<std::wstring> root = ResolveFolder(full.substr(0, rootEnd));
    return root ? std::optional(*root + full.substr(rootEnd)) : std::nullopt;
}

std::wstring Elsewhere(const std::wstring& final) {
    return L"un lien sur son chemin mène ailleurs, à " + PrintedName(Unprefixed(final)) +
           L" : il n'est pas suivi";
}

// Whether the journal's folder, as it is now, lies where its path says; false with why
// when a link on the way leads elsewhere. A folder that does not resolve is left to the
// opening to tell.
bool FolderInPlace(const std::wstring& full, std::wstring& why) {
    const std::wstring folder = full.substr(0, full.rfind(L'\\') + 1);
    const std::optional<std::wstring> final = ResolveFolder(folder);
    const std::optional<std::wstring> named = FinalPathAsNamed(folder);
    if (final && named && !SamePlace(*final, *named)) {
        why = Elsewhere(*final);
        return false;
    }
    return true;
}

// Whether the opened journal is the plain file of that name at `full`, with that one
// name; false with why.
bool PlainFileInPlace(HANDLE handle, const std::wstring& full, std::wstring& why) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        why = L"ce n'est pas un fichier";
        return false;
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        why = L"c'est un lien (ou un autre point d'analyse), qui n'est pas suivi";
        return false;
    }
    if (information.nNumberOfLinks > 1) {
        why = L"le fichier a " + std::to_wstring(information.nNumberOfLinks) +
              L" noms (liens physiques) : écrire sous l'un écrirait sous les autres";
        return false;
    }
    const std::optional<std::wstring> final = FinalPath(handle);
    const std::optional<std::wstring> named = FinalPathAsNamed(full);
    if (!final || !named) {
        why = L"l'emplacement du fichier ouvert n'a pas pu être vérifié";
        return false;
    }
    if (!SamePlace(*final, *named)) {
        why = Elsewhere(*final);
        return false;
    }
    return true;
}

// The file this call made, removed again through its handle.
void RemoveMade(HANDLE handle) {
    FILE_DISPOSITION_INFO gone{};
    gone.DeleteFile = TRUE;
    SetFileInformationByHandle(handle, FileDispositionInfo, &gone, sizeof gone);
}

}  // namespace

THandle OpenJournalAlone(const std::wstring& path, std::wstring& why) {
    const std::optional<std::wstring> full = FullPath(path);
    if (!full) {
        why = SystemMessage(GetLastError());
        return nullptr;
    }
    const std::wstring file = ExtendedPath(*full);
    DWORD waited = 0;
    bool madeElsewhere = false;  // a name that is there for one call and missing for the other
    // Sharing nothing: a writer on another machine waits for us as we wait for it. A link
    // is opened itself, never followed, where the system can (Wine follows a Unix link to
    // a file, whose final path then tells it).
    for (DWORD pause = 20;; pause = std::min<DWORD>(pause * 2, 500)) {
        bool made = false;
        HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        DWORD error = GetLastError();
        if (handle == INVALID_HANDLE_VALUE && error == ERROR_FILE_NOT_FOUND) {
            if (!FolderInPlace(*full, why)) {
                return nullptr;
            }
            handle = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
            error = GetLastError();
            made = true;
        }
        if (handle != INVALID_HANDLE_VALUE) {
            THandle held(handle);
            if (!PlainFileInPlace(held.get(), *full, why)) {
                if (made) {
                    RemoveMade(held.get());
                }
                return nullptr;
            }
            return held;
        }
        if (error == ERROR_FILE_EXISTS && !madeElsewhere) {
            // Made by another machine between the two calls: opened as it is now.
            madeElsewhere = true;
            continue;
        }
        if (error == ERROR_FILE_EXISTS) {
            why =
                L"son nom existe sans mener à un fichier : un lien vers un fichier absent, qui n'est pas "
                L"suivi";
            return nullptr;
        }
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) || waited >= kPatienceMs) {
            why = SystemMessage(error);
            return nullptr;
        }
        Sleep(pause + GetTickCount() % 37);
        waited += pause;
    }
}
