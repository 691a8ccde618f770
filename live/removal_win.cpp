#include "removal_win.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "autorun_match.h"
#include "command_folders.h"
#include "folders_win.h"
#include "grown_answer_win.h"
#include "registry_key_win.h"
#include "windows_path.h"

namespace {

// The names of the key's values in its own order; the default value's name is "".
std::vector<std::wstring> ValueNames(HKEY key) {
    DWORD count = 0, longest = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longest, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS) {
        return {};
    }
    std::vector<std::wstring> names;
    std::vector<wchar_t> name(longest + 1);
    for (DWORD index = 0; index < count; ++index) {
        DWORD length = static_cast<DWORD>(name.size());
        if (RegEnumValueW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) ==
            ERROR_SUCCESS) {
            names.emplace_back(name.data(), length);
        }
    }
    return names;
}

// The value's type and data, or nullopt when it is gone or cannot be read.
std::optional<TStartupEntry> ReadEntry(HKEY key, const std::wstring& name) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::vector<BYTE> bytes(size);
    if (size > 0 &&
        RegQueryValueExW(key, name.c_str(), nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::wstring data(size / sizeof(wchar_t), L'\0');
    std::copy_n(bytes.data(), data.size() * sizeof(wchar_t), reinterpret_cast<BYTE*>(data.data()));
    return TStartupEntry{name, type, std::move(data)};
}

// Every value of the key that can be read, in the key's own order.
std::vector<TStartupEntry> ReadEntries(HKEY key) {
    std::vector<TStartupEntry> entries;
    for (const std::wstring& name : ValueNames(key)) {
        if (auto entry = ReadEntry(key, name)) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

// The text with its %VARIABLES% replaced as the system would when it starts the
// entry; the text as it is when the expansion fails.
std::wstring Expanded(std::wstring_view data) {
    const std::wstring text(data);
    return GrownAnswer([&text](wchar_t* buffer, DWORD size) {
               return ExpandEnvironmentStringsW(text.c_str(), buffer, size);
           })
        .value_or(text);
}

// Whether the system looks for a bare command of the view's values in the folder that
// `spellings` spell, each candidate folder compared in its long and short forms.
bool SearchedForCommands(const std::vector<std::wstring>& spellings, TRunKeyView view) {
    const std::wstring windows = WithBackslash(GetWindowsFolder());
    return BareNamesFindFiles(view, [&](std::wstring_view name) {
        return SpellsFolder(spellings, name.empty() ? windows : windows + std::wstring(name) + L"\\");
    });
}

// The programs whose names a folder of `view` is given in: as 64-bit programs name it for
// their view; otherwise as the system shows this program its folders, which for the
// shipped 32-bit program is SysWOW64 under the name system32 (the 64-bit build, a test
// vehicle, names them as 64-bit programs do in either view).
TRunKeyView NamesOf(REGSAM view) {
    return view == KEY_WOW64_64KEY || sizeof(void*) == 8 ? TRunKeyView::SixtyFourBit
                                                         : TRunKeyView::ThirtyTwoBit;
}

// The folder as a 64-bit program names it, for a folder this 32-bit program was shown:
// its system32 is the SysWOW64 folder; every other folder keeps its name.
std::wstring AsSixtyFourBitProgramsNameIt(const std::wstring& folder) {
    const auto system32 =
        GrownAnswer([](wchar_t* buffer, DWORD size) { return GetSystemDirectoryW(buffer, size); });
    const auto sysWow64 =
        GrownAnswer([](wchar_t* buffer, DWORD size) { return GetSystemWow64DirectoryW(buffer, size); });
    return system32 && sysWow64 && SpellsFolder(FolderSpellings(folder), *system32) ? WithBackslash(*sysWow64)
                                                                                    : folder;
}

}  // namespace

TErase DeleteInfectedFile(TOpenedFile& file) {
    return file.Erase();
}

int RemoveStartupValues(const TStartupPolicy& policy, const std::wstring& folder,
                        const std::wstring& fileName) {
    if (policy.views == TStartupViews::Own) {
        return RemoveStartupValuesUnder(HKEY_LOCAL_MACHINE, kAutorunKey.c_str(), folder, fileName, 0,
                                        policy.kind);
    }
    int removed = RemoveStartupValuesUnder(HKEY_LOCAL_MACHINE, kAutorunKey.c_str(), folder, fileName,
                                           KEY_WOW64_32KEY, policy.kind);
    BOOL wow64 = FALSE;
    if (IsWow64Process(GetCurrentProcess(), &wow64) && wow64) {
        removed += RemoveStartupValuesUnder(HKEY_LOCAL_MACHINE, kAutorunKey.c_str(),
                                            AsSixtyFourBitProgramsNameIt(folder), fileName, KEY_WOW64_64KEY,
                                            policy.kind);
    }
    return removed;
}

int RemoveStartupValuesUnder(HKEY root, const wchar_t* subKey, const std::wstring& folder,
                             const std::wstring& fileName, REGSAM view, TRemovalKind kind) {
    // The rights the cleanup needs, no more.
    TRegistryKey key;
    if (!key.Open(root, subKey, KEY_QUERY_VALUE | KEY_SET_VALUE | view)) {
        return 0;
    }
    TFileFolder where{FolderSpellings(folder), false};
    where.searchedForCommands = SearchedForCommands(where.spellings, NamesOf(view));
    const std::vector<TStartupEntry> entries = ReadEntries(key.Get());
    int removed = 0;
    for (const std::size_t chosen : ValuesToRemove(entries, fileName, where, kind, &Expanded)) {
        removed += RegDeleteValueW(key.Get(), entries[chosen].name.c_str()) == ERROR_SUCCESS ? 1 : 0;
    }
    return removed;
}
