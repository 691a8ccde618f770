#pragma once
// Text as the command-line tools print it: one name can never span two lines or steer the terminal.
// A control character prints as \xHH (C0 and DEL) or \u00HH (C1), and a byte that
// is not part of valid UTF-8 as \xHH; everything else passes as it is.

#include <filesystem>
#include <string>
#include <string_view>

std::string Printable(std::string_view utf8);
// A path as UTF-8 text; on Windows a lone surrogate in a name becomes "\uDXXX".
std::string ToUtf8(const std::filesystem::path& path);
// A path as printable UTF-8 text.
std::string PrintablePath(const std::filesystem::path& path);
