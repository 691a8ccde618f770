#pragma once
// Text as the command-line tools print it: one name can never span two lines or steer the terminal.
// A control character prints as \xHH (C0 and DEL) or \u00HH (C1), and a byte that
// is not part of valid UTF-8 as \xHH; everything else passes as it is.

#include <filesystem>
#include <string>
#include <string_view>

//
// Exact adds what one-to-one text needs, where a report must name each file one way
// only: the bidirectional controls (U+200E, U+200F, U+202A to U+202E, U+2066 to
// U+2069) and the line and paragraph separators (U+2028, U+2029) print as \uHHHH,
// and a backslash that the reader could take for the start of an escape (followed by
// a backslash, by "x" and two or "u" and four of the digits 0-9 A-F, or by a character
// that prints escaped) prints as "\\". Other backslashes stay single, so that
// Windows paths read as they are.
enum class TPrintStyle { Plain, Exact };

std::string Printable(std::string_view utf8, TPrintStyle style = TPrintStyle::Plain);
// A path as UTF-8 text; on Windows a lone surrogate in a name becomes "\uDXXX".
std::string ToUtf8(const std::filesystem::path& path);
// A path as printable UTF-8 text.
std::string PrintablePath(const std::filesystem::path& path, TPrintStyle style = TPrintStyle::Plain);
// Whether the UTF-8 character at the start of `utf8` (a byte that starts none
// counting as one) prints escaped in `style`.
bool PrintsEscaped(std::string_view utf8, TPrintStyle style);
