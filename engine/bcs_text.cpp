/*
 * Converts text between Windows-1252 and UTF-8 or wide characters, one character at a time. Both
 * directions share one table: bytes 80 to 9F index it, and the way back searches it, while other
 * bytes equal their code point.
 */
#include "bcs_text.h"

#include <array>
#include <cstdint>

#include "utf8.h"

namespace {

// Windows-1252 bytes 80 to 9F; the unassigned ones keep their C1 code points.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CodePointOf(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHighControls[byte - 0x80];
    }
    return byte;
}

std::optional<unsigned char> ByteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<unsigned char>(c);
    }
    // The euro sign U+20AC sits at index 0 and gives byte 80. U+0080 itself is in no entry, so it
    // is refused.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    // Only a lower bound: byte 80 becomes three bytes in UTF-8.
    out.reserve(text.size());
    for (const char ch : text) {
        AppendUtf8(out, CodePointOf(static_cast<unsigned char>(ch)));
    }
    return out;
}

std::wstring Cp1252ToWide(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (const char ch : text) {
        out += static_cast<wchar_t>(CodePointOf(static_cast<unsigned char>(ch)));
    }
    return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        char32_t c = 0;
        const std::size_t length = Utf8SequenceLength(text, c);
        // Length 0 marks a malformed sequence. Testing it first keeps c, still 0, from passing as
        // a valid NUL.
        const auto byte = length == 0 ? std::nullopt : ByteOf(c);
        if (!byte) {
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
        text.remove_prefix(length);
    }
    return out;
}
