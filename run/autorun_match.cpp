#include "autorun_match.h"

#include "ascii_case.h"
#include "command_paths.h"

#include <algorithm>

namespace {

// What may stand before a quoted or assigned path, or an argument.
constexpr std::wstring_view kOpening = L"\"'= ";
// What may follow a file name: the end of a quoted path, an argument, a DLL's entry.
constexpr std::wstring_view kClosing = L"\"',; ";
// What Windows skips before a command line's first word.
constexpr std::wstring_view kBlanks = L" \t";

bool OpensAt(std::wstring_view text, size_t at) {
    return at == 0 || kOpening.find(text[at - 1]) != std::wstring_view::npos;
}

bool ClosesAt(std::wstring_view text, size_t end) {
    return end == text.size() || kClosing.find(text[end]) != std::wstring_view::npos;
}

// Where the command's own name starts: after leading blanks and one opening quote.
size_t CommandStart(std::wstring_view text) {
    size_t at = std::min(text.find_first_not_of(kBlanks), text.size());
    return at < text.size() && text[at] == L'"' ? at + 1 : at;
}

// Whether the name at `at` is preceded by one of the folder's spellings, that
// spelling opening a path of its own.
bool InFolder(std::wstring_view text, size_t at, std::span<const std::wstring> spellings) {
    return std::any_of(spellings.begin(), spellings.end(), [&](const std::wstring& spelling) {
        const std::wstring upper = AsciiUpper(spelling);
        return !upper.empty() && upper.size() <= at &&
               text.substr(at - upper.size(), upper.size()) == upper && OpensAt(text, at - upper.size());
    });
}

}  // namespace

bool NamesFile(std::wstring_view data, std::wstring_view fileName, const TFileFolder& folder) {
    if (fileName.empty()) {
        return false;
    }
    const std::wstring text = AsciiUpper(ResolvedCommandPaths(data));
    const std::wstring name = AsciiUpper(fileName);
    const size_t command = CommandStart(text);
    for (size_t at = text.find(name); at != std::wstring::npos; at = text.find(name, at + 1)) {
        if (!ClosesAt(text, at + name.size())) {
            continue;
        }
        if (InFolder(text, at, folder.spellings) || (at == command && folder.searchedForCommands)) {
            return true;
        }
    }
    return false;
}

std::vector<std::size_t> ValuesToRemove(std::span<const TStartupEntry> values, std::wstring_view fileName,
                                        const TFileFolder& folder, TRemovalKind kind, const TExpand& expand) {
    std::vector<std::size_t> chosen;
    for (std::size_t index = 0; index < values.size(); ++index) {
        const TStartupEntry& value = values[index];
        if (value.type != kRegSz && value.type != kRegExpandSz) {
            continue;
        }
        const std::wstring_view data = std::wstring_view(value.data).substr(0, value.data.find(L'\0'));
        if (NamesFile(expand(data), fileName, folder)) {
            chosen.push_back(index);
            if (kind == TRemovalKind::FirstMatch) {
                break;
            }
        }
    }
    return chosen;
}
