#include "removal_win.h"

#include <optional>
#include <vector>

#include "autorun_match.h"
#include "extended_path_win.h"
#include "sweep.h"

namespace {

class TRegistryKey {
  public:
    TRegistryKey() = default;
    ~TRegistryKey() {
        if (key_) {
            RegCloseKey(key_);
        }
    }
    TRegistryKey(const TRegistryKey&) = delete;
    TRegistryKey& operator=(const TRegistryKey&) = delete;

    // Opens an existing key with the rights the cleanup needs, no more.
    bool Open(HKEY root, const wchar_t* subKey) {
        return RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key_) == ERROR_SUCCESS;
    }
    HKEY Get() const { return key_; }

  private:
    HKEY key_ = nullptr;
};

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

// The value's data as a string, up to its first NUL; nullopt when it is gone, empty,
// not a string, or cannot be read.
std::optional<std::wstring> StringValue(HKEY key, const std::wstring& name) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || size == 0 ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return std::nullopt;
    }
    std::wstring text((size + 1) / sizeof(wchar_t), L'\0');
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return std::nullopt;
    }
    text.resize(size / sizeof(wchar_t));
    return text.substr(0, text.find(L'\0'));
}

// The text with its %VARIABLES% replaced as the system would when it starts the
// entry; the text as it is when the expansion fails.
std::wstring Expanded(const std::wstring& text) {
    std::wstring expanded(text.size() + 1, L'\0');
    for (;;) {
        const DWORD length =
            ExpandEnvironmentStringsW(text.c_str(), expanded.data(), static_cast<DWORD>(expanded.size()));
        if (length == 0) {
            return text;
        }
        if (length <= expanded.size()) {
            expanded.resize(length - 1);
            return expanded;
        }
        expanded.resize(length);
    }
}

// One of the folder's other spellings, as GetLongPathNameW or GetShortPathNameW give it.
std::wstring OtherSpelling(DWORD(WINAPI* lookup)(LPCWSTR, LPWSTR, DWORD), const std::wstring& folder) {
    std::wstring spelled(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = lookup(folder.c_str(), spelled.data(), static_cast<DWORD>(spelled.size()));
        if (length == 0) {
            return {};
        }
        if (length < spelled.size()) {
            spelled.resize(length);
            return WithBackslash(spelled);
        }
        spelled.resize(length);
    }
}

// The folder as the listing gave it, and in its long and its short form: a start-up
// entry may spell it either way (C:\DOCUME~1\ or C:\Documents and Settings\).
std::vector<std::wstring> FolderSpellings(const std::wstring& folder) {
    std::vector<std::wstring> spellings = {WithBackslash(folder)};
    for (auto lookup : {&GetLongPathNameW, &GetShortPathNameW}) {
        std::wstring other = OtherSpelling(lookup, folder);
        if (!other.empty()) {
            spellings.push_back(std::move(other));
        }
    }
    return spellings;
}

}  // namespace

bool DeleteInfectedFile(const std::wstring& path) {
    return DeleteFileW(ExtendedPath(path).c_str()) != 0;
}

bool RemoveAutorunEntry(const std::wstring& folder, const std::wstring& fileName) {
    return RemoveAutorunEntryUnder(HKEY_LOCAL_MACHINE, kAutorunKey, folder, fileName);
}

bool RemoveAutorunEntryUnder(HKEY root, const wchar_t* subKey, const std::wstring& folder,
                             const std::wstring& fileName) {
    TRegistryKey key;
    if (!key.Open(root, subKey)) {
        return false;
    }
    const std::vector<std::wstring> folders = FolderSpellings(folder);
    for (const std::wstring& name : ValueNames(key.Get())) {
        const std::optional<std::wstring> data = StringValue(key.Get(), name);
        if (data && NamesFile(Expanded(*data), fileName, folders)) {
            // The first value that names the file is the only one tried.
            return RegDeleteValueW(key.Get(), name.c_str()) == ERROR_SUCCESS;
        }
    }
    return false;
}
