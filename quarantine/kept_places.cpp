#include "kept_places.h"

#include "ascii_case.h"

#include <array>

namespace {

bool IsLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

bool IsForbiddenCharacter(wchar_t c) {
    // C0 and C1 controls, DEL, and what Windows reads as a stream, a separator or a wildcard.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) ||
           std::wstring_view(L":/*?\"<>|").find(c) != std::wstring_view::npos;
}

// Names that open a device wherever they stand in a path, with any extension.
bool IsDeviceName(std::wstring_view name) {
    const std::wstring base = AsciiUpper(name.substr(0, name.find(L'.')));
    static constexpr std::array<std::wstring_view, 6> kPlain = {L"CON", L"PRN",    L"AUX",
                                                                L"NUL", L"CONIN$", L"CONOUT$"};
    for (const std::wstring_view device : kPlain) {
        if (base == device) {
            return true;
        }
    }
    // COM1 to COM9 and LPT1 to LPT9, and their superscript-digit forms.
    return base.size() == 4 && (base.starts_with(L"COM") || base.starts_with(L"LPT")) &&
           std::wstring_view(L"123456789\u00B9\u00B2\u00B3").find(base[3]) != std::wstring_view::npos;
}

bool IsPlainName(std::wstring_view name) {
    if (name.empty() || name.back() == L'.' || name.back() == L' ' || IsDeviceName(name)) {
        return false;
    }
    for (const wchar_t c : name) {
        if (IsForbiddenCharacter(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsPlainDrivePath(std::wstring_view path) {
    if (path.size() < 4 || !IsLetter(path[0]) || path[1] != L':' || path[2] != L'\\') {
        return false;
    }
    std::wstring_view rest = path.substr(3);
    while (true) {
        const std::size_t end = rest.find(L'\\');
        if (!IsPlainName(rest.substr(0, end))) {
            return false;
        }
        if (end == std::wstring_view::npos) {
            return true;
        }
        rest.remove_prefix(end + 1);
    }
}

bool IsKeptValuesKey(std::wstring_view key, std::uint32_t view) {
    return (view == kView32 || view == kView64) && AsciiUpper(key) == AsciiUpper(kKeptValuesKey);
}
