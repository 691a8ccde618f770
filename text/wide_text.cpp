/*
 * Converts wide text to and from UTF-8 and little-endian UTF-16 bytes, one code point at a time.
 * Loops that read wide text step through NextWideCodePoint, which joins a surrogate pair only
 * where wchar_t has two bytes; loops that build it go through AppendWide, which splits one under
 * the same condition. The conversions differ mainly in what they do with input that has no
 * counterpart on the other side: keep it, replace it, spell it out or refuse it. They share no
 * state between calls.
 */
#include "wide_text.h"

#include "utf8.h"

namespace {

// Byte 0xE9 is kept as unit 0xDCE9. ASCII bytes are valid UTF-8 by themselves, so kept units start
// at 0xDC80.
constexpr char32_t kKeptByte = 0xDC00;
constexpr bool kUtf16 = sizeof(wchar_t) == 2;

bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Where units have 16 bits, U+1F600 leaves 0xF600 after the subtraction: the top bits give 0xD83D,
// the low ten 0xDE00.
void AppendWide(std::wstring& out, char32_t c) {
    if (kUtf16 && c >= 0x10000) {
        out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        out += static_cast<wchar_t>(c);
    }
}

}  // namespace

char32_t NextWideCodePoint(std::wstring_view wide, std::size_t& i) {
    const auto unit = static_cast<char32_t>(wide[i++]);
    // `i` already points past the first unit here, so a high surrogate at the very end comes back
    // alone.
    if (kUtf16 && unit >= 0xD800 && unit <= 0xDBFF && i < wide.size()) {
        const auto next = static_cast<char32_t>(wide[i]);
        // A unit that is no low surrogate is not consumed: the next call returns it in its own
        // right.
        if (next >= 0xDC00 && next <= 0xDFFF) {
            ++i;
            return 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
        }
    }
    return unit;
}

std::wstring Utf8ToWideKeepingBytes(std::string_view utf8) {
    std::wstring wide;
    // Enough for the whole result: a code point never takes more wide units than it has UTF-8
    // bytes.
    wide.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t codePoint = 0;
        std::size_t length = Utf8SequenceLength(utf8, codePoint);
        if (length == 0) {
            // Just one byte is given up, so decoding resumes at the very next one: a cut E2 82
            // becomes 0xDCE2 and 0xDC82.
            codePoint = kKeptByte + static_cast<unsigned char>(utf8[0]);
            length = 1;
        }
        AppendWide(wide, codePoint);
        utf8.remove_prefix(length);
    }
    return wide;
}

std::string WideToUtf8RestoringBytes(std::wstring_view wide) {
    std::string utf8;
    utf8.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size();) {
        const char32_t c = NextWideCodePoint(wide, i);
        // A unit such as 0xDC41 is no kept byte, as ASCII is never kept; it falls through and
        // becomes U+FFFD.
        if (c >= kKeptByte + 0x80 && c <= kKeptByte + 0xFF) {
            utf8 += static_cast<char>(c - kKeptByte);
        } else {
            AppendUtf8(utf8, IsSurrogate(c) ? 0xFFFD : c);
        }
    }
    return utf8;
}

std::string WideToUtf8EscapingSurrogates(std::wstring_view wide) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string utf8;
    utf8.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size();) {
        const char32_t c = NextWideCodePoint(wide, i);
        if (!IsSurrogate(c)) {
            AppendUtf8(utf8, c);
            continue;
        }
        utf8 += "\\u";
        // Shifts of 12, 8, 4 and 0 give the four digits from the highest down.
        for (int shift = 12; shift >= 0; shift -= 4) {
            utf8 += kHex[(c >> shift) & 15];
        }
    }
    return utf8;
}

std::optional<std::string> WideToUtf8RefusingSurrogates(std::wstring_view wide) {
    std::string utf8;
    utf8.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size();) {
        const char32_t c = NextWideCodePoint(wide, i);
        // The upper bound matters only where a unit is a whole code point: a joined pair ends at
        // 0x10FFFF.
        if (IsSurrogate(c) || c > 0x10FFFF) {
            return std::nullopt;
        }
        AppendUtf8(utf8, c);
    }
    return utf8;
}

std::optional<std::wstring> Utf8ToWideRefusingBytes(std::string_view utf8) {
    std::wstring wide;
    wide.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t codePoint = 0;
        const std::size_t length = Utf8SequenceLength(utf8, codePoint);
        if (length == 0) {
            return std::nullopt;
        }
        AppendWide(wide, codePoint);
        utf8.remove_prefix(length);
    }
    return wide;
}

std::size_t Utf16Length(std::wstring_view wide) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < wide.size();) {
        // On Windows a joined pair counts 2 again, so the sum there equals wide.size().
        units += NextWideCodePoint(wide, i) >= 0x10000 ? 2 : 1;
    }
    return units;
}

std::vector<std::uint8_t> Utf16LeBytes(std::wstring_view wide) {
    std::vector<std::uint8_t> bytes;
    const auto unit = [&bytes](char32_t u) {
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((u >> 8) & 0xFF));
    };
    for (std::size_t i = 0; i < wide.size();) {
        const char32_t c = NextWideCodePoint(wide, i);
        if (c >= 0x10000) {
            // U+1F600 goes out as 3D D8 00 DE: high surrogate first, low byte first in each.
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return bytes;
}

std::wstring WideFromUtf16Le(std::span<const std::uint8_t> bytes) {
    std::wstring wide;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t unit = bytes[i] | char32_t{bytes[i + 1]} << 8;
        if (unit == 0) {
            break;
        }
        // A partner is looked for only if both its bytes are there.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = bytes[i + 2] | char32_t{bytes[i + 3]} << 8;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                // With the loop's own step this skips the four bytes of the pair.
                i += 2;
            }
        }
        AppendWide(wide, unit);
    }
    return wide;
}
