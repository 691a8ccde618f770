#pragma once
// Names and pattern texts are stored as Windows-1252 bytes, as in the signature file.

#include <optional>
#include <string>
#include <string_view>

// Every Windows-1252 byte has a meaning here; the five unassigned ones map to the
// C1 control characters of the same value, as Windows itself does.
std::string Cp1252ToUtf8(std::string_view text);
// The same characters as wide text, for display.
std::wstring Cp1252ToWide(std::string_view text);
// Empty when the text is not valid UTF-8 or holds a character Windows-1252 lacks.
std::optional<std::string> Utf8ToCp1252(std::string_view text);
