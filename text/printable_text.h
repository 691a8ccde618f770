// Names as every program prints them: whatever a name holds, it stays on its own line and
// cannot steer the terminal. One rule for UTF-8 text and for wide text, so that the
// console, its journal and table, the window's report, the rescue tool and sfdat print
// a name alike.
#pragma once

#include <string>
#include <string_view>

// Plain prints a control character as \xHH (C0 and DEL) or \u00HH (C1), a byte that is
// not part of valid UTF-8 as \xHH and a surrogate without its partner as \uDXXX;
// everything else passes as it is.
//
// Exact adds what one-to-one text needs, where a report must name each file one way
// only: the bidirectional controls (U+200E, U+200F, U+202A to U+202E, U+2066 to
// U+2069) and the line and paragraph separators (U+2028, U+2029) print as \uHHHH,
// and a backslash that the reader could take for the start of an escape (followed by
// a backslash, by "x" and two or "u" and four of the digits 0-9 A-F, or by a character
// that prints escaped) prints as "\\". Other backslashes stay single, so that
// Windows paths read as they are.
enum class TPrintStyle { Plain, Exact };

// UTF-8 text as it prints.
std::string Printable(std::string_view utf8, TPrintStyle style = TPrintStyle::Plain);
// Wide text as it prints. Where wide text holds one code point per unit (Linux), a unit
// 0xDC80 to 0xDCFF is a byte that Utf8ToWideKeepingBytes kept from a name that was not
// UTF-8, and prints as Printable prints that byte; in UTF-16 (Windows) it is a lone
// surrogate.
std::wstring PrintableWide(std::wstring_view wide, TPrintStyle style);
// A name in a line of wide text: every program's report, the console's journal and its
// table print names so (Exact).
inline std::wstring PrintedName(std::wstring_view name) {
    return PrintableWide(name, TPrintStyle::Exact);
}
// Whether the UTF-8 character at the start of `utf8` (a byte that starts none
// counting as one) prints escaped in `style`.
bool PrintsEscaped(std::string_view utf8, TPrintStyle style);
