#include "grown_answer_win.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace {

constexpr DWORD kFirstSize = MAX_PATH + 1;
constexpr DWORD kLargestSize = 1u << 16;

}  // namespace

std::optional<std::wstring> GrownAnswer(const std::function<DWORD(wchar_t* buffer, DWORD size)>& ask) {
    std::vector<wchar_t> buffer;
    DWORD size = kFirstSize;
    while (size <= kLargestSize) {
        buffer.assign(size, L'\0');
        const DWORD answer = ask(buffer.data(), size);
        if (answer == 0) {
            return std::nullopt;
        }
        if (answer < size) {
            return std::wstring(buffer.data(), wcsnlen(buffer.data(), size));
        }
        // The size the call asked for, at least twice the last one, so that a text
        // that keeps growing between calls ends the loop after a few tries.
        size = std::max(answer + 1, size * 2);
    }
    return std::nullopt;
}
