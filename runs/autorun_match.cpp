#include "autorun_match.h"

namespace {
constexpr std::wstring_view kBefore = L"\\/\"':= ";
constexpr std::wstring_view kAfter = L"\"',; ";
}  // namespace

std::wstring AsciiUpper(std::wstring_view text) {
    std::wstring upper(text);
    for (wchar_t& c : upper) {
        if (c >= L'a' && c <= L'z') {
            c = static_cast<wchar_t>(c - L'a' + L'A');
        }
    }
    return upper;
}

bool NamesFile(std::wstring_view data, std::wstring_view fileName) {
    if (fileName.empty()) {
        return false;
    }
    const std::wstring text = AsciiUpper(data);
    const std::wstring name = AsciiUpper(fileName);
    for (size_t at = text.find(name); at != std::wstring::npos; at = text.find(name, at + 1)) {
        const size_t end = at + name.size();
        const bool startsName = at == 0 || kBefore.find(text[at - 1]) != std::wstring_view::npos;
        const bool endsName = end == text.size() || kAfter.find(text[end]) != std::wstring_view::npos;
        if (startsName && endsName) {
            return true;
        }
    }
    return false;
}
