/*
 * Makes text fit for a terminal by decoding it one UTF-8 sequence at a time and escaping what is
 * invalid or a control character. A path is first turned into UTF-8, then takes the same way.
 */
#include "cli_print.h"

#include "utf8.h"
#include "wide_text.h"

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Writes the low eight bits only, as two digits; callers pass a byte or a code point up to 0x9F.
void AppendEscaped(std::string& out, std::string_view prefix, unsigned value) {
    out += prefix;
    out += kHex[(value >> 4) & 15];
    out += kHex[value & 15];
}

}  // namespace

std::string Printable(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t codePoint = 0;
        const std::size_t length = Utf8SequenceLength(utf8, codePoint);
        if (length == 0) {
            AppendEscaped(out, "\\x", static_cast<unsigned char>(utf8[0]));
            // Skipping a single byte lets a valid character right after it still print.
            utf8.remove_prefix(1);
            continue;
        }
        if (codePoint < 0x20 || codePoint == 0x7F) {
            AppendEscaped(out, "\\x", codePoint);
        } else if (codePoint >= 0x80 && codePoint <= 0x9F) {
            AppendEscaped(out, "\\u00", codePoint);
        } else {
            out.append(utf8.substr(0, length));
        }
        utf8.remove_prefix(length);
    }
    return out;
}

std::string ToUtf8(const std::filesystem::path& path) {
#ifdef _WIN32
    // The escapes made here are plain ASCII, so Printable passes them unchanged.
    return WideToUtf8EscapingSurrogates(path.native());
#else
    return path.native();
#endif
}

std::string PrintablePath(const std::filesystem::path& path) {
    return Printable(ToUtf8(path));
}
