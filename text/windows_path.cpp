/*
 * Works on the text of a path alone and never asks the file system.
 */
#include "windows_path.h"

std::wstring WithBackslash(std::wstring folder) {
    // An empty folder becomes a lone backslash; a closing forward slash does not count, so "C:/a/"
    // gets a backslash too.
    if (folder.empty() || folder.back() != L'\\') {
        folder += L'\\';
    }
    return folder;
}

bool IsAbsolutePath(std::wstring_view path) {
    const auto isLetter = [](wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); };
    const auto isSeparator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    // The length is tested first, so the three indexes stay in range.
    if (path.size() >= 3 && isLetter(path[0]) && path[1] == L':' && isSeparator(path[2])) {
        return true;
    }
    // Two separators then a name: a share, or a \\?\ or \\.\ path.
    return path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2]);
}
