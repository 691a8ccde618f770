#include "cli_print.h"

#include "utf8.h"
#include "wide_text.h"

namespace {

constexpr std::string_view kHex = "0123456789ABCDEF";

void AppendEscaped(std::string& out, std::string_view prefix, unsigned value) {
    out += prefix;
    out += kHex[(value >> 4) & 15];
    out += kHex[value & 15];
}

// The characters that can turn a line of text around on the screen, or end it.
bool BidiOrSeparator(char32_t c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           c == 0x2028 || c == 0x2029;
}

// Whether `text` starts with `count` digits as the escapes write them.
bool HexDigits(std::string_view text, std::size_t count) {
    return text.size() >= count && text.substr(0, count).find_first_not_of(kHex) == std::string_view::npos;
}

// Whether a backslash before `rest` could be read as the start of an escape: another
// backslash, "x" and two digits, "u" and four, or a character that prints escaped.
bool ReadsAsEscape(std::string_view rest) {
    return !rest.empty() &&
           (rest[0] == '\\' || (rest[0] == 'x' && HexDigits(rest.substr(1), 2)) ||
            (rest[0] == 'u' && HexDigits(rest.substr(1), 4)) || PrintsEscaped(rest, TPrintStyle::Exact));
}

}  // namespace

bool PrintsEscaped(std::string_view utf8, TPrintStyle style) {
    char32_t c = 0;
    if (utf8.empty()) {
        return false;
    }
    if (Utf8SequenceLength(utf8, c) == 0) {
        return true;
    }
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) ||
           (style == TPrintStyle::Exact && BidiOrSeparator(c));
}

std::string Printable(std::string_view utf8, TPrintStyle style) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t codePoint = 0;
        const std::size_t length = Utf8SequenceLength(utf8, codePoint);
        if (length == 0) {
            AppendEscaped(out, "\\x", static_cast<unsigned char>(utf8[0]));
            utf8.remove_prefix(1);
            continue;
        }
        if (codePoint < 0x20 || codePoint == 0x7F) {
            AppendEscaped(out, "\\x", codePoint);
        } else if (codePoint >= 0x80 && codePoint <= 0x9F) {
            AppendEscaped(out, "\\u00", codePoint);
        } else if (style == TPrintStyle::Exact && BidiOrSeparator(codePoint)) {
            AppendEscaped(out, "\\u", codePoint >> 8);
            AppendEscaped(out, "", codePoint & 0xFF);
        } else if (style == TPrintStyle::Exact && codePoint == '\\' && ReadsAsEscape(utf8.substr(1))) {
            out += "\\\\";
        } else {
            out.append(utf8.substr(0, length));
        }
        utf8.remove_prefix(length);
    }
    return out;
}

std::string ToUtf8(const std::filesystem::path& path) {
#ifdef _WIN32
    return WideToUtf8EscapingSurrogates(path.native());
#else
    return path.native();
#endif
}

std::string PrintablePath(const std::filesystem::path& path, TPrintStyle style) {
    return Printable(ToUtf8(path), style);
}
