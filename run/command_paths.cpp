#include "command_paths.h"

#include <vector>

namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// Where a path ends, whatever quotes stand around it.
bool EndsPath(wchar_t c, bool quoted) {
    return c == L'"' || c == L'\'' || c == L'=' || c == L',' || c == L';' ||
           (!quoted && (c == L' ' || c == L'\t'));
}

bool IsDriveLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// One path, resolved. Its segments are what lies between separators; the root ("C:",
// or nothing before a leading separator) is never taken away by "..".
std::wstring ResolvePath(std::wstring_view path) {
    const bool device = path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
    const bool driveRooted =
        path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && IsSeparator(path[2]);
    const bool separatorRooted = !device && !path.empty() && IsSeparator(path[0]);
    std::wstring out;
    if (device) {
        // "\\server\share", "\\?\", "\\.\": kept as written, separators turned only.
        for (const wchar_t c : path) {
            out += IsSeparator(c) ? L'\\' : c;
        }
        return out;
    }
    const bool full = driveRooted || separatorRooted;
    std::vector<std::wstring_view> segments;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= path.size(); ++at) {
        if (at < path.size() && !IsSeparator(path[at])) {
            continue;
        }
        const std::wstring_view segment = path.substr(start, at - start);
        start = at + 1;
        const bool root = segments.empty() && (separatorRooted || driveRooted) && at == segment.size();
        if (segment.empty() && !root) {
            continue;  // a run of separators counts as one
        }
        if (full && !root && segments.size() > 0 && segment == L".") {
            continue;
        }
        if (full && !root && segment == L"..") {
            if (segments.size() > 1) {
                segments.pop_back();
            }
            continue;
        }
        segments.push_back(segment);
    }
    for (std::size_t index = 0; index < segments.size(); ++index) {
        out += segments[index];
        if (index + 1 < segments.size()) {
            out += L'\\';
        }
    }
    // The separator that ended the path, for a folder ("C:\WINDOWS\").
    if (!path.empty() && IsSeparator(path.back()) && (out.empty() || out.back() != L'\\')) {
        out += L'\\';
    }
    return out;
}

}  // namespace

std::wstring ResolvedCommandPaths(std::wstring_view commandLine) {
    std::wstring out;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= commandLine.size(); ++at) {
        if (at < commandLine.size() && !EndsPath(commandLine[at], quoted)) {
            continue;
        }
        out += ResolvePath(commandLine.substr(start, at - start));
        if (at < commandLine.size()) {
            out += commandLine[at];
            quoted = commandLine[at] == L'"' ? !quoted : quoted;
        }
        start = at + 1;
    }
    return out;
}
