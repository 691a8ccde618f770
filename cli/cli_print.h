#pragma once
// Text as the command-line tools print it: one name can never span two lines or steer the
// terminal. The rule is text/'s (printable_text.h: Printable, TPrintStyle); here, paths.

#include <filesystem>
#include <string>

#include "printable_text.h"

// A path as UTF-8 text; on Windows a lone surrogate in a name becomes "\uDXXX".
std::string ToUtf8(const std::filesystem::path& path);
// A path as printable UTF-8 text.
std::string PrintablePath(const std::filesystem::path& path, TPrintStyle style = TPrintStyle::Plain);
