// An open registry key, closed with the object.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

class TRegistryKey {
  public:
    TRegistryKey() = default;
    ~TRegistryKey();
    TRegistryKey(const TRegistryKey&) = delete;
    TRegistryKey& operator=(const TRegistryKey&) = delete;

    // Opens an existing key with the rights `access` (KEY_WOW64_64KEY or
    // KEY_WOW64_32KEY among them to choose a view): false when it cannot, the system's
    // code then given by GetLastError().
    bool Open(HKEY root, const wchar_t* subKey, REGSAM access);
    HKEY Get() const { return key_; }

    // The name of subkey `index`, or nullopt past the last one or on an error.
    std::optional<std::wstring> SubkeyName(DWORD index) const;
    // A string value of the subkey `subKey` ("" for the key itself), environment
    // variables expanded; nullopt when it is missing, of another type or unreadable.
    std::optional<std::wstring> Text(const wchar_t* subKey, const wchar_t* name) const;

  private:
    HKEY key_ = nullptr;
};
