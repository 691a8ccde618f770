#include "printable_text.h"

#include "utf8.h"
#include "wide_text.h"

namespace {

constexpr std::string_view kHex = "0123456789ABCDEF";
// Where wide text is one code point per unit, it was made from UTF-8 keeping bytes.
constexpr bool kWideKeepsBytes = sizeof(wchar_t) == 4;

// One character of a text, or one unit of it that is no text.
enum class TKind {
    Text,
    Byte,    // a byte that is not part of valid UTF-8, or kept from one
    NoText,  // a surrogate without its partner
};

struct TUnit {
    char32_t value = 0;
    TKind kind = TKind::Text;
    std::size_t length = 1;  // in the text's own units
};

// The unit at the start of `utf8` (non-empty).
TUnit UnitAt(std::string_view utf8) {
    char32_t c = 0;
    const std::size_t length = Utf8SequenceLength(utf8, c);
    if (length == 0) {
        return {static_cast<unsigned char>(utf8[0]), TKind::Byte, 1};
    }
    return {c, TKind::Text, length};
}

// The unit at the start of `wide` (non-empty).
TUnit UnitAt(std::wstring_view wide) {
    std::size_t length = 0;
    const char32_t c = NextWideCodePoint(wide, length);
    if (kWideKeepsBytes && c >= 0xDC80 && c <= 0xDCFF) {
        return {c - 0xDC00, TKind::Byte, length};
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
        return {c, TKind::NoText, length};
    }
    if (c > 0x10FFFF) {  // no system names a file so; it prints as the replacement character
        return {0xFFFD, TKind::NoText, length};
    }
    return {c, TKind::Text, length};
}

// The characters that can turn a line of text around on the screen, or end it.
bool BidiOrSeparator(char32_t c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           c == 0x2028 || c == 0x2029;
}

std::string Hex(std::string_view prefix, char32_t value, int digits) {
    std::string escape(prefix);
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        escape += kHex[(value >> shift) & 15];
    }
    return escape;
}

// How `unit` prints in `style`: empty when it prints as itself.
std::string Escape(const TUnit& unit, TPrintStyle style) {
    const char32_t c = unit.value;
    if (unit.kind == TKind::Byte || (unit.kind == TKind::Text && (c < 0x20 || c == 0x7F))) {
        return Hex("\\x", c, 2);
    }
    if (unit.kind == TKind::NoText || (c >= 0x80 && c <= 0x9F) ||
        (style == TPrintStyle::Exact && BidiOrSeparator(c))) {
        return Hex("\\u", c, 4);
    }
    return {};
}

// Whether `text` starts with `count` digits as the escapes write them.
template <typename Char>
bool HexDigits(std::basic_string_view<Char> text, std::size_t count) {
    if (text.size() < count) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const bool digit = (text[i] >= '0' && text[i] <= '9') || (text[i] >= 'A' && text[i] <= 'F');
        if (!digit) {
            return false;
        }
    }
    return true;
}

// Whether a backslash before `rest` could be read as the start of an escape: another
// backslash, "x" and two digits, "u" and four, or a character that prints escaped.
template <typename Char>
bool ReadsAsEscape(std::basic_string_view<Char> rest) {
    return !rest.empty() && (rest[0] == '\\' || (rest[0] == 'x' && HexDigits(rest.substr(1), 2)) ||
                             (rest[0] == 'u' && HexDigits(rest.substr(1), 4)) ||
                             !Escape(UnitAt(rest), TPrintStyle::Exact).empty());
}

template <typename Char>
std::basic_string<Char> PrintableText(std::basic_string_view<Char> text, TPrintStyle style) {
    std::basic_string<Char> out;
    out.reserve(text.size());
    while (!text.empty()) {
        const TUnit unit = UnitAt(text);
        std::string escape = Escape(unit, style);
        if (escape.empty() && style == TPrintStyle::Exact && unit.kind == TKind::Text && unit.value == '\\' &&
            ReadsAsEscape(text.substr(1))) {
            escape = "\\\\";
        }
        if (escape.empty()) {
            out.append(text.substr(0, unit.length));
        } else {
            out.append(escape.begin(), escape.end());
        }
        text.remove_prefix(unit.length);
    }
    return out;
}

}  // namespace

std::string Printable(std::string_view utf8, TPrintStyle style) {
    return PrintableText(utf8, style);
}

std::wstring PrintableWide(std::wstring_view wide, TPrintStyle style) {
    return PrintableText(wide, style);
}

bool PrintsEscaped(std::string_view utf8, TPrintStyle style) {
    return !utf8.empty() && !Escape(UnitAt(utf8), style).empty();
}
