#include "registry_key_win.h"

#include <vector>

TRegistryKey::~TRegistryKey() {
    if (key_) {
        RegCloseKey(key_);
    }
}

bool TRegistryKey::Open(HKEY root, const wchar_t* subKey, REGSAM access) {
    const LSTATUS status = RegOpenKeyExW(root, subKey, 0, access, &key_);
    if (status != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(status));
        return false;
    }
    return true;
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
    // REG_SZ, or REG_EXPAND_SZ given expanded (as REG_SZ).
    DWORD size = 0;
    LSTATUS status = RegGetValueW(key_, subKey, name, RRF_RT_REG_SZ, nullptr, nullptr, &size);
    // The value may grow between two calls: a few tries, each with the size last asked for.
    for (int attempt = 0; attempt < 4 && (status == ERROR_SUCCESS || status == ERROR_MORE_DATA); ++attempt) {
        std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
        size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        status = RegGetValueW(key_, subKey, name, RRF_RT_REG_SZ, nullptr, text.data(), &size);
        if (status == ERROR_SUCCESS) {
            return std::wstring(text.data());
        }
    }
    return std::nullopt;
}
