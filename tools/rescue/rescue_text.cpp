/*
 * Converts names between UTF-8 and wide text so that bytes that are not valid UTF-8 survive the
 * round trip.
 */
#include "rescue_text.h"

#include "cli_utf8.h"

namespace {

constexpr char32_t kEscapedByte = 0xDC00;

}  // namespace

std::wstring Utf8ToWide(std::string_view utf8) {
    static_assert(sizeof(wchar_t) == 4, "Linux wide text holds one code point per unit");
    std::wstring wide;
    wide.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t codePoint = 0;
        std::size_t length = Utf8SequenceLength(utf8, codePoint);
        if (length == 0) {
            // A lone byte 0xE9 becomes 0xDCE9. Taking a length of 1 keeps the loop moving and lets
            // decoding resume at the very next byte.
            codePoint = kEscapedByte + static_cast<unsigned char>(utf8[0]);
            length = 1;
        }
        wide += static_cast<wchar_t>(codePoint);
        utf8.remove_prefix(length);
    }
    return wide;
}

std::string WideToUtf8(std::wstring_view wide) {
    std::string utf8;
    utf8.reserve(wide.size());
    for (const wchar_t unit : wide) {
        const auto c = static_cast<char32_t>(unit);
        // Must come before the surrogate test, whose range contains this one. It starts at 0x80
        // because lower bytes are plain ASCII and are never escaped.
        if (c >= kEscapedByte + 0x80 && c <= kEscapedByte + 0xFF) {
            utf8 += static_cast<char>(c - kEscapedByte);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            AppendUtf8(utf8, 0xFFFD);  // UTF-8 has no way to hold a lone surrogate
        } else {
            AppendUtf8(utf8, c);
        }
    }
    return utf8;
}
