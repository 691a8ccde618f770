// The raw bytes of a resource of this test executable.
#pragma once

#include <windows.h>

#include <string_view>

// Empty when the executable has no such resource. A loaded resource stays mapped with
// the module, so there is nothing to release.
inline std::string_view ModuleResource(LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(nullptr, name, type);
    if (found == nullptr) {
        return {};
    }
    HGLOBAL loaded = LoadResource(nullptr, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        return {};
    }
    return {static_cast<const char*>(bytes), SizeofResource(nullptr, found)};
}
