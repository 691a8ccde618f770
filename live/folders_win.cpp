#include "folders_win.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "ascii_case.h"
#include "extended_path_win.h"
#include "find_handle_win.h"
#include "grown_answer_win.h"
#include "opened_file_win.h"
#include "registry_key_win.h"
#include "windows_path.h"

namespace {

// The old volume-label attribute, which winnt.h no longer names.
constexpr DWORD kVolumeLabel = 0x8;

// The entries a listing passes over: folders and volume labels always, hidden and
// system files unless the run examines them.
DWORD LeftOut(const TRunFolders& run) {
    const DWORD always = FILE_ATTRIBUTE_DIRECTORY | kVolumeLabel;
    return run.hiddenAndSystem ? always : always | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
}

// Whether a search ended because nothing (more) was there, rather than on an error: a
// drive's empty root lists no "." to find, and a folder removed since it resolved is
// as missing as one that never was.
bool EndOfListing(DWORD error) {
    return error == ERROR_NO_MORE_FILES || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

class TFindListing : public TFolderListing {
  public:
    // `pattern` is the folder's text followed by "*.*"; `resolved` its final path.
    TFindListing(const std::wstring& pattern, std::wstring resolved, DWORD leftOut)
        : folder_(pattern.substr(0, pattern.find_last_of(L'\\') + 1)),
          resolved_(std::move(resolved)),
          leftOut_(leftOut),
          find_(pattern, data_),
          current_(find_.Opened()),
          failed_(!current_ && !EndOfListing(GetLastError())) {}

    // The enumeration moves on only when the next name is asked for, so each file is
    // examined before the listing goes past it.
    bool Next(TListedFile& file) override {
        if (yielded_) {
            MoveOn();
        }
        while (current_ && (data_.dwFileAttributes & leftOut_) != 0) {
            MoveOn();
        }
        yielded_ = current_;
        if (current_) {
            file.name = data_.cFileName;
            file.size = (std::uint64_t{data_.nFileSizeHigh} << 32) | data_.nFileSizeLow;
        }
        return current_;
    }

    bool Failed() const override { return failed_; }

    std::unique_ptr<TOpenedFile> OpenFile(const TListedFile& file, bool forErase, TUnread& why) override {
        return OpenListedFile(folder_ + file.name, resolved_, forErase, why);
    }

  private:
    void MoveOn() {
        current_ = find_.Next(data_);
        failed_ = !current_ && GetLastError() != ERROR_NO_MORE_FILES;
    }

    std::wstring folder_;
    std::wstring resolved_;
    DWORD leftOut_;
    WIN32_FIND_DATAW data_{};
    TFindHandle find_;
    bool current_;  // data_ holds an entry not yet passed
    bool failed_;   // the listing stopped on an error
    bool yielded_ = false;
};

constexpr wchar_t kProfileList[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

}  // namespace

bool IsFolderPath(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(ExtendedPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring GetWindowsFolder() {
    return GrownAnswer([](wchar_t* buffer, DWORD size) { return GetWindowsDirectoryW(buffer, size); })
        .value_or(L"?");
}

std::wstring GetTempFolder() {
    return GrownAnswer([](wchar_t* buffer, DWORD size) { return GetTempPathW(size, buffer); }).value_or(L"?");
}

std::optional<std::wstring> TSystemFolders::Resolve(const std::wstring& folder) {
    return ResolveFolder(folder);
}

bool TSystemFolders::IsFolder(const std::wstring& folder) {
    return IsFolderPath(folder);
}

std::unique_ptr<TFolderListing> TSystemFolders::Open(const std::wstring& pattern,
                                                     const std::wstring& resolved) {
    return std::make_unique<TFindListing>(pattern, resolved, LeftOut(Run()));
}

std::vector<std::wstring> FolderSpellings(const std::wstring& folder) {
    std::vector<std::wstring> spellings = {WithBackslash(folder)};
    for (auto lookup : {&GetLongPathNameW, &GetShortPathNameW}) {
        const auto spelled =
            GrownAnswer([&](wchar_t* buffer, DWORD size) { return lookup(folder.c_str(), buffer, size); });
        if (spelled) {
            spellings.push_back(WithBackslash(*spelled));
        }
    }
    return spellings;
}

bool SpellsFolder(const std::vector<std::wstring>& spellings, const std::wstring& folder) {
    const std::vector<std::wstring> forms = FolderSpellings(folder);
    return std::any_of(spellings.begin(), spellings.end(), [&forms](const std::wstring& spelling) {
        return std::any_of(forms.begin(), forms.end(), [&](const std::wstring& form) {
            return AsciiUpper(form) == AsciiUpper(spelling);
        });
    });
}

std::wstring ProgramPath() {
    return GrownAnswer([](wchar_t* buffer, DWORD size) { return GetModuleFileNameW(nullptr, buffer, size); })
        .value_or(L"");
}

std::vector<TMoreFolder> ProfileTempFolders() {
    TRegistryKey list;
    if (!list.Open(HKEY_LOCAL_MACHINE, kProfileList, KEY_READ | KEY_WOW64_64KEY)) {
        return {};
    }
    std::vector<TMoreFolder> folders;
    for (DWORD index = 0;; ++index) {
        const std::optional<std::wstring> profile = list.SubkeyName(index);
        if (!profile) {
            break;
        }
        const std::optional<std::wstring> home = list.Text(profile->c_str(), L"ProfileImagePath");
        // Only a full path: a relative one would be taken from wherever the cleaner runs.
        if (!home || !IsAbsolutePath(*home)) {
            continue;
        }
        if (const std::optional<std::wstring> temp = ProfileTempFolder(*home, IsFolderPath)) {
            folders.push_back({*temp, false, WithBackslash(*home)});
        }
    }
    return folders;
}

std::optional<std::vector<std::wstring>> TSystemFolders::Subfolders(const std::wstring& folder) {
    std::vector<std::wstring> subfolders;
    WIN32_FIND_DATAW data{};
    TFindHandle find(folder + L"*", data, FindExSearchLimitToDirectories);
    if (!find.Opened()) {
        return EndOfListing(GetLastError()) ? std::optional(subfolders) : std::nullopt;
    }
    do {
        const std::wstring name = data.cFileName;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && name != L"." && name != L"..") {
            subfolders.push_back(folder + name + L"\\");
        }
    } while (find.Next(data));
    if (GetLastError() != ERROR_NO_MORE_FILES) {
        return std::nullopt;
    }
    return subfolders;
}
