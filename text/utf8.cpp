#include "utf8.h"

#include <algorithm>

namespace {

// The smallest code point each length may hold: a smaller one is an overlong form.
constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};

// The length of the sequence that `lead` begins, with the bits it gives; 0 for a byte
// that begins none.
std::size_t SequenceLength(unsigned lead, char32_t& bits) {
    if (lead < 0x80) {
        bits = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        bits = lead & 0x1F;
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        bits = lead & 0x0F;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        bits = lead & 0x07;
        return 4;
    }
    return 0;
}

// Whether some code point from `lowest` to `highest` may stand in a sequence of `length`.
bool AnyValid(char32_t lowest, char32_t highest, std::size_t length) {
    lowest = std::max(lowest, kSmallest[length]);
    highest = std::min<char32_t>(highest, 0x10FFFF);
    return lowest <= highest && !(lowest >= 0xD800 && highest <= 0xDFFF);
}

// The bits of the first `count` bytes of `text`'s sequence after its lead; false when
// one of them is not a continuation byte.
bool Continuation(std::string_view text, std::size_t count, char32_t& bits) {
    for (std::size_t i = 1; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) {
            return false;
        }
        bits = (bits << 6) | (byte & 0x3F);
    }
    return true;
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text, char32_t& codePoint) {
    const std::size_t length = SequenceLength(static_cast<unsigned char>(text[0]), codePoint);
    if (length == 0 || text.size() < length || !Continuation(text, length, codePoint) ||
        !AnyValid(codePoint, codePoint, length)) {
        return 0;
    }
    return length;
}

bool Utf8SequenceCut(std::string_view text) {
    char32_t bits = 0;
    const std::size_t length = SequenceLength(static_cast<unsigned char>(text[0]), bits);
    if (length <= text.size() || !Continuation(text, text.size(), bits)) {
        return false;
    }
    // The code points that the missing bytes may still make.
    const std::size_t missing = 6 * (length - text.size());
    const char32_t lowest = bits << missing;
    return AnyValid(lowest, lowest | ((char32_t{1} << missing) - 1), length);
}

void AppendUtf8(std::string& out, char32_t c) {
    const auto put = [&out](char32_t value) { out += static_cast<char>(value); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}
