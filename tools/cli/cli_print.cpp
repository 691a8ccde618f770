#include "cli_print.h"

#include "cli_utf8.h"

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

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

#ifdef _WIN32
namespace {

// Windows names are UTF-16 that need not be valid: a surrogate without its partner
// becomes the text "\uDXXX" instead of ending the conversion.
std::string WideToUtf8(std::wstring_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto unit = static_cast<char32_t>(text[i]);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        const auto next = i + 1 < text.size() ? static_cast<char32_t>(text[i + 1]) : 0;
        if (high && next >= 0xDC00 && next <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
            ++i;
        } else if (high || low) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) {
                out += kHex[(unit >> shift) & 15];
            }
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace
#endif

std::string ToUtf8(const std::filesystem::path& path) {
#ifdef _WIN32
    return WideToUtf8(path.native());
#else
    return path.native();
#endif
}

std::string PrintablePath(const std::filesystem::path& path) {
    return Printable(ToUtf8(path));
}
