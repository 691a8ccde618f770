#pragma once
// The signature file: 321-byte records, the first one a header, every character
// byte XOR-scrambled with one key, and the pattern text grammar.

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

inline constexpr std::size_t kRecordSize = 321;
inline constexpr std::size_t kMaxNameLength = 64;
inline constexpr std::size_t kMaxPatternTextLength = 254;
inline constexpr std::size_t kMaxPatternLength = kMaxPatternTextLength / 2;  // 127
inline constexpr std::uint8_t kScrambleKey = 0x6B;

using TSignatureRecord = std::array<std::uint8_t, kRecordSize>;

// A pair that is neither a wildcard nor two hexadecimal digits. It carries the pair as
// read; each program says it in its own words (what() is a short technical text).
class EBadPatternPair : public std::runtime_error {
  public:
    EBadPatternPair(char first, char second);
    // The pair's two characters as read: Windows-1252 bytes, any byte value.
    std::string_view Pair() const { return {pair_.data(), pair_.size()}; }

  private:
    std::array<char, 2> pair_;
};

// A decoded signature; names and texts are Windows-1252 bytes.
struct TSignatureEntry {
    std::string VirusName;                                       // at most 64 characters
    std::string PatternText;                                     // at most 254 characters
    std::array<std::uint8_t, kMaxPatternLength> PatternBytes{};  // a wildcard pair gives 0
    std::uint8_t PatternLength = 0;                              // pairs in PatternText
};

// A pair is a wildcard when either of its characters is '?', a blank or ':'.
bool IsWildcardPair(char first, char second);
// The byte of one pair: 0 for a wildcard. Throws EBadPatternPair for anything else.
std::uint8_t ConvertPair(char first, char second);

// Unscrambles and converts one record; lengths above 64 and 254 are cut there.
// Throws EBadPatternPair on a bad pair.
TSignatureEntry DecodeRecord(const TSignatureRecord& record);
// Scrambles a name and a pattern text into a record (texts cut to 64 and 254
// characters); the bytes after each text are zero.
TSignatureRecord EncodeRecord(std::string_view name, std::string_view patternText);
