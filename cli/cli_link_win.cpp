#include "cli_link.h"

#include <windows.h>

// The standard library on mingw answers is_symlink from a plain stat, which sees
// through junctions; the attribute itself tells. Wine gives it to Unix links too.
bool IsLinkOrReparsePoint(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}
