#include "autorun_match.h"

#include <algorithm>

namespace {

// What may stand before a command line's first word or a quoted or assigned path.
constexpr std::wstring_view kOpening = L"\"'= ";
// What may follow a file name: the end of a quoted path, an argument, a DLL's entry.
constexpr std::wstring_view kClosing = L"\"',; ";

bool OpensAt(std::wstring_view text, size_t at) {
    return at == 0 || kOpening.find(text[at - 1]) != std::wstring_view::npos;
}

bool ClosesAt(std::wstring_view text, size_t end) {
    return end == text.size() || kClosing.find(text[end]) != std::wstring_view::npos;
}

// Whether the name at `at` is preceded by one of the folders, that folder opening a
// path of its own.
bool InFolder(std::wstring_view text, size_t at, std::span<const std::wstring> folders) {
    return std::any_of(folders.begin(), folders.end(), [&](const std::wstring& folder) {
        const std::wstring upper = AsciiUpper(folder);
        return !upper.empty() && upper.size() <= at &&
               text.substr(at - upper.size(), upper.size()) == upper && OpensAt(text, at - upper.size());
    });
}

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

bool NamesFile(std::wstring_view data, std::wstring_view fileName, std::span<const std::wstring> folders) {
    if (fileName.empty()) {
        return false;
    }
    const std::wstring text = AsciiUpper(data);
    const std::wstring name = AsciiUpper(fileName);
    for (size_t at = text.find(name); at != std::wstring::npos; at = text.find(name, at + 1)) {
        if (ClosesAt(text, at + name.size()) && (OpensAt(text, at) || InFolder(text, at, folders))) {
            return true;
        }
    }
    return false;
}
