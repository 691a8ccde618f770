// Computer names compared as Windows compares them: without regard to case, accented
// letters included (PC-ÉTÉ and pc-été are one machine). Free of Windows.
#pragma once

#include <string_view>

// The upper case of `c` by Unicode's simple mappings, for the letters of Latin-1 and
// Latin Extended-A (U+0000 to U+017F); any other character stands for itself. A table
// of our own rather than the system's CharUpperBuffW, so that /bilan: reads journals
// the same on every system and is tested natively: a computer name is written in the
// machine's OEM code page, whose letters, for the languages of Western and Central
// Europe, all lie in these two blocks.
wchar_t MachineUpper(wchar_t c);

// Below zero, zero or above zero as `a` orders before, as or after `b`, letters
// compared by their upper case.
int CompareMachines(std::wstring_view a, std::wstring_view b);
