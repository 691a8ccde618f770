// Wide text to and from UTF-8. Wide text is UTF-16 on Windows and one code point per
// unit on Linux, and on both it may hold a unit that is no text: a surrogate without
// its partner. Each conversion's name says what becomes of such a unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The code point at `i` (within `wide`), moving `i` past it: in UTF-16 a surrogate pair
// makes one; anything else is one unit, a lone surrogate included.
char32_t NextWideCodePoint(std::wstring_view wide, std::size_t& i);
// UTF-8 as wide text. A byte that is not part of valid UTF-8 becomes the unit
// 0xDC00 + byte, which no valid text holds, so that such a name never equals a name
// that is text; WideToUtf8RestoringBytes gives the byte back.
std::wstring Utf8ToWideKeepingBytes(std::string_view utf8);
// The UTF-8 bytes a name was read from: a unit 0xDC80 to 0xDCFF is the byte it kept,
// any other lone surrogate, which UTF-8 cannot hold, becomes U+FFFD.
std::string WideToUtf8RestoringBytes(std::wstring_view wide);
// UTF-8 for a reader: a lone surrogate becomes the six characters "\uDXXX".
std::string WideToUtf8EscapingSurrogates(std::wstring_view wide);
// UTF-8 that gives the very text back: nullopt when `wide` holds a lone surrogate, or
// where a unit is a code point, one past U+10FFFF.
std::optional<std::string> WideToUtf8RefusingSurrogates(std::wstring_view wide);
// Wide text from UTF-8 that must be valid: nullopt for any byte that valid UTF-8 does not hold.
std::optional<std::wstring> Utf8ToWideRefusingBytes(std::string_view utf8);
// How many UTF-16 units `wide` takes on Windows, where each code point past U+FFFF takes
// two: its length there, wherever it is counted.
std::size_t Utf16Length(std::wstring_view wide);
// The UTF-16 units of `wide`, little-endian, as the registry stores a string: a code
// point past U+FFFF as its surrogate pair, a lone surrogate as itself.
std::vector<std::uint8_t> Utf16LeBytes(std::wstring_view wide);
// The other way, up to the first NUL unit (an odd last byte is no unit): a pair makes one
// code point where wide text is one a unit, a lone surrogate stays a unit.
std::wstring WideFromUtf16Le(std::span<const std::uint8_t> bytes);
