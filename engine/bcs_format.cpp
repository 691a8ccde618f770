/*
 * Translates between the fixed-size scrambled record and a decoded signature. Decoding cuts the
 * stored lengths, unscrambles both texts and then turns the pattern text into bytes pair by pair;
 * encoding takes the same layout the other way, without checking the pairs.
 */
#include "bcs_format.h"

#include <algorithm>

namespace {

constexpr std::size_t kNameLengthOffset = 0;
constexpr std::size_t kNameOffset = 1;
constexpr std::size_t kPatternLengthOffset = kNameOffset + kMaxNameLength;  // 65
// The text area ends at 66 + 254 = 320, so the last byte of a record is neither read nor filled
// here and stays zero when encoding.
constexpr std::size_t kPatternOffset = kPatternLengthOffset + 1;            // 66

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// XOR with the same key undoes itself, so this mirrors Scramble. The two length bytes are stored
// plain. Neither function checks bounds: callers cut the length first.
std::string Unscramble(const TSignatureRecord& record, std::size_t offset, std::size_t length) {
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        text[i] = static_cast<char>(record[offset + i] ^ kScrambleKey);
    }
    return text;
}

void Scramble(TSignatureRecord& record, std::size_t offset, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        record[offset + i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(text[i]) ^ kScrambleKey);
    }
}

}  // namespace

EBadPatternPair::EBadPatternPair(char first, char second)
    : std::runtime_error("pattern pair neither hexadecimal nor a wildcard"), pair_{first, second} {}

// One wildcard character is enough: "4?" matches any byte, and its 4 is ignored.
bool IsWildcardPair(char first, char second) {
    const auto wild = [](char c) { return c == '?' || c == ' ' || c == ':'; };
    return wild(first) || wild(second);
}

std::uint8_t ConvertPair(char first, char second) {
    if (IsWildcardPair(first, second)) {
        return 0;
    }
    // For "4D" the digits are 4 and 13, giving 77. A non-digit gives -1, which must be caught
    // before the sum.
    const int high = HexDigit(first);
    const int low = HexDigit(second);
    if (high < 0 || low < 0) {
        throw EBadPatternPair(first, second);
    }
    return static_cast<std::uint8_t>(high * 16 + low);
}

TSignatureEntry DecodeRecord(const TSignatureRecord& record) {
    TSignatureEntry entry;
    // A length byte can say up to 255, which would run past the text's own area.
    const std::size_t nameLength = std::min<std::size_t>(record[kNameLengthOffset], kMaxNameLength);
    const std::size_t textLength = std::min<std::size_t>(record[kPatternLengthOffset], kMaxPatternTextLength);
    entry.VirusName = Unscramble(record, kNameOffset, nameLength);
    entry.PatternText = Unscramble(record, kPatternOffset, textLength);
    // An odd last character stays in PatternText but forms no pair: 5 characters give 2 pairs.
    entry.PatternLength = static_cast<std::uint8_t>(textLength / 2);
    for (std::size_t j = 0; j < entry.PatternLength; ++j) {
        entry.PatternBytes[j] = ConvertPair(entry.PatternText[2 * j], entry.PatternText[2 * j + 1]);
    }
    return entry;
}

TSignatureRecord EncodeRecord(std::string_view name, std::string_view patternText) {
    name = name.substr(0, kMaxNameLength);
    patternText = patternText.substr(0, kMaxPatternTextLength);
    TSignatureRecord record{};
    record[kNameLengthOffset] = static_cast<std::uint8_t>(name.size());
    Scramble(record, kNameOffset, name);
    record[kPatternLengthOffset] = static_cast<std::uint8_t>(patternText.size());
    Scramble(record, kPatternOffset, patternText);
    return record;
}
