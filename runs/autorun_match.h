// Whether a start-up entry's command line names a file: the test behind the removal
// of start-up entries, free of the registry.
#pragma once

#include <string>
#include <string_view>

// The text with the 26 ASCII letters a to z upper-cased and every other character
// left as it is, accented letters included.
std::wstring AsciiUpper(std::wstring_view text);

// True when `fileName` occurs in `data`, ASCII letters compared without case, as a
// whole file name: what comes before it is the start of the data, a blank or one of
// \ / " ' : =, and what comes after it is the end of the data, a blank or one of
// " ' , ; . The folder does not matter. An empty file name names nothing.
bool NamesFile(std::wstring_view data, std::wstring_view fileName);
