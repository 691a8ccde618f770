// Case as the program compares names: only the 26 ASCII letters fold, every other
// character, accented letters included, stands for itself.
#pragma once

#include <string>
#include <string_view>

wchar_t AsciiUpper(wchar_t c);
std::wstring AsciiUpper(std::wstring_view text);
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);
