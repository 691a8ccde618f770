#pragma once
// Names between the Linux side (UTF-8 bytes: mounted file names, the hive as libhivex
// gives it, our output) and the wide text that the program's start-up rule reads.

#include <string>
#include <string_view>

// UTF-8 as wide text. A byte that is not part of valid UTF-8 becomes the code
// 0xDC00 + byte, which no valid text holds, so that such a name never equals a
// name read from the registry; WideToUtf8 gives the byte back.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
