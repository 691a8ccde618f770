/*
 * Chooses a path's form from its text alone, without asking the file system, so the path need not
 * exist.
 */
#include "extended_path_win.h"

#include <algorithm>
#include <string_view>

namespace {

bool IsLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

// Whether every step between backslashes is a name, not "." or "..".
bool HasNoDotSteps(std::wstring_view path) {
    size_t start = 0;
    // A last step without a backslash ends at the path's size, so start becomes size + 1 and the
    // loop stops: in "a\..", the steps are "a" and then "..", which gives false.
    while (start <= path.size()) {
        const size_t end = std::min(path.find(L'\\', start), path.size());
        const std::wstring_view step = path.substr(start, end - start);
        if (step == L"." || step == L"..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace

std::wstring ExtendedPath(const std::wstring& path) {
    if (path.find(L'/') != std::wstring::npos) {
        return path;
    }
    const bool drive = path.size() >= 3 && IsLetter(path[0]) && path[1] == L':' && path[2] == L'\\';
    const bool share = path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'?' &&
                       path[2] != L'.' && path[2] != L'\\';
    if (drive && HasNoDotSteps(std::wstring_view(path).substr(3))) {
        return L"\\\\?\\" + path;
    }
    if (share && HasNoDotSteps(std::wstring_view(path).substr(2))) {
        // The share's own two backslashes are dropped: \\server\x becomes \\?\UNC\server\x.
        return L"\\\\?\\UNC\\" + path.substr(2);
    }
    return path;
}
