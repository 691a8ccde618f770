#include "registry_key_win.h"

#include <vector>

TRegistryKey::~TRegistryKey() {
    if (key_) {
        RegCloseKey(key_);
    }
}

bool TRegistryKey::Open(HKEY root, const wchar_t* subKey, REGSAM access) {
    return RegOpenKeyExW(root, subKey, 0, access, &key_) == ERROR_SUCCESS;
}

std::optional<std::wstring> TRegistryKey::SubkeyName(DWORD index) const {
    wchar_t name[256];  // the longest key name the registry allows, and its NUL
    DWORD length = static_cast<DWORD>(std::size(name));
    if (RegEnumKeyExW(key_, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::wstring(name, length);
}

std::optional<std::wstring> TRegistryKey::Text(const wchar_t* subKey, const wchar_t* name) const {
    constexpr DWORD kStrings = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ;
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = 0;
        if (RegGetValueW(key_, subKey, name, kStrings, nullptr, nullptr, &size) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
        size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        const LSTATUS status = RegGetValueW(key_, subKey, name, kStrings, nullptr, text.data(), &size);
        if (status == ERROR_SUCCESS) {
            return std::wstring(text.data());
        }
        if (status != ERROR_MORE_DATA) {  // else the value grew between the two calls
            return std::nullopt;
        }
    }
    return std::nullopt;
}
