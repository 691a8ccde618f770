// Whether a start-up entry's command line launches a given file: the test behind the
// removal of start-up entries, free of the registry, shared by the program's cleaning
// and the offline rescue tool.
#pragma once

#include <span>
#include <string>
#include <string_view>

// The text with the 26 ASCII letters a to z upper-cased and every other character
// left as it is, accented letters included.
std::wstring AsciiUpper(std::wstring_view text);

// True when the command line `data`, its environment variables already expanded,
// launches the file `fileName` that lies in a folder spelled by one of `folders` (each
// ending in a backslash: the folder as listed, its long form, its short form...).
// ASCII letters are compared without case. The name must stand whole: what follows it
// is the end of the data, a blank or one of " ' , ; and what precedes it is either
// - the start of the data, a blank, a quote or =, the name standing bare, or
// - one of `folders`, itself preceded by the start of the data, a blank, a quote or =.
// A name after any other folder launches another file of the same name: no match,
// so that in doubt nothing is removed. An empty file name names nothing.
bool NamesFile(std::wstring_view data, std::wstring_view fileName, std::span<const std::wstring> folders);
