#include "removal_win.h"

#include <algorithm>
#include <iterator>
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

// A value as the registry holds it: its entry for the start-up rule and its bytes.
struct TReadValue {
    TStartupEntry entry;
    std::vector<BYTE> bytes;
};

// The value's type and data, or nullopt when it is gone or cannot be read.
std::optional<TReadValue> ReadValue(HKEY key, const std::wstring& name) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::vector<BYTE> bytes(size);
    if (size > 0 &&
        RegQueryValueExW(key, name.c_str(), nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    bytes.resize(size);
    std::wstring data(size / sizeof(wchar_t), L'\0');
    std::copy_n(bytes.data(), data.size() * sizeof(wchar_t), reinterpret_cast<BYTE*>(data.data()));
    return TReadValue{TStartupEntry{name, type, std::move(data)}, std::move(bytes)};
}

// Every value of the key that can be read, in the key's own order.
std::vector<TReadValue> ReadValues(HKEY key) {
    std::vector<TReadValue> values;
    for (const std::wstring& name : ValueNames(key)) {
        if (auto value = ReadValue(key, name)) {
            values.push_back(std::move(*value));
        }
    }
    return values;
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

std::vector<TFoundStartupValue> FindStartupValues(const TStartupPolicy& policy, const std::wstring& folder,
                                                  const std::wstring& fileName) {
    if (policy.views == TStartupViews::Own) {
        return FindStartupValuesUnder(HKEY_LOCAL_MACHINE, kAutorunKey, folder, fileName, 0, policy.kind);
    }
    std::vector<TFoundStartupValue> found = FindStartupValuesUnder(HKEY_LOCAL_MACHINE, kAutorunKey, folder,
                                                                   fileName, KEY_WOW64_32KEY, policy.kind);
    BOOL wow64 = FALSE;
    if (IsWow64Process(GetCurrentProcess(), &wow64) && wow64) {
        std::vector<TFoundStartupValue> more =
            FindStartupValuesUnder(HKEY_LOCAL_MACHINE, kAutorunKey, AsSixtyFourBitProgramsNameIt(folder),
                                   fileName, KEY_WOW64_64KEY, policy.kind);
        std::move(more.begin(), more.end(), std::back_inserter(found));
    }
    return found;
}

std::vector<TFoundStartupValue> FindStartupValuesUnder(HKEY root, const std::wstring& subKey,
                                                       const std::wstring& folder,
                                                       const std::wstring& fileName, REGSAM view,
                                                       TRemovalKind kind) {
    TRegistryKey key;
    if (!key.Open(root, subKey.c_str(), KEY_QUERY_VALUE | view)) {
        return {};
    }
    TFileFolder where{FolderSpellings(folder), false};
    where.searchedForCommands = SearchedForCommands(where.spellings, NamesOf(view));
    std::vector<TReadValue> values = ReadValues(key.Get());
    std::vector<TStartupEntry> entries;
    for (const TReadValue& value : values) {
        entries.push_back(value.entry);
    }
    std::vector<TFoundStartupValue> found;
    for (const std::size_t chosen : ValuesToRemove(entries, fileName, where, kind, &Expanded)) {
        TReadValue& value = values[chosen];
        found.push_back({root, subKey, view, value.entry.name, value.entry.type, std::move(value.bytes)});
    }
    return found;
}

bool RemoveFoundStartupValue(const TFoundStartupValue& value) {
    // The rights the cleanup needs, no more.
    TRegistryKey key;
    if (!key.Open(value.root, value.subKey.c_str(), KEY_QUERY_VALUE | KEY_SET_VALUE | value.view)) {
        return false;
    }
    // A value changed since it was found, and kept, is not the one kept: it stays.
    const std::optional<TReadValue> now = ReadValue(key.Get(), value.name);
    return now && now->entry.type == value.type && now->bytes == value.data &&
           RegDeleteValueW(key.Get(), value.name.c_str()) == ERROR_SUCCESS;
}

std::uint32_t RecordedView(REGSAM view) {
    if (view == KEY_WOW64_32KEY) {
        return 32;
    }
    if (view == KEY_WOW64_64KEY) {
        return 64;
    }
    return sizeof(void*) == 8 ? 64 : 32;
}

int RemoveStartupValues(const TStartupPolicy& policy, const std::wstring& folder,
                        const std::wstring& fileName) {
    int removed = 0;
    for (const TFoundStartupValue& value : FindStartupValues(policy, folder, fileName)) {
        removed += RemoveFoundStartupValue(value) ? 1 : 0;
    }
    return removed;
}

int RemoveStartupValuesUnder(HKEY root, const wchar_t* subKey, const std::wstring& folder,
                             const std::wstring& fileName, REGSAM view, TRemovalKind kind) {
    int removed = 0;
    for (const TFoundStartupValue& value :
         FindStartupValuesUnder(root, subKey, folder, fileName, view, kind)) {
        removed += RemoveFoundStartupValue(value) ? 1 : 0;
    }
    return removed;
}
