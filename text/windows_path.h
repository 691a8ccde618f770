// Windows path text, the same on every system that handles it.
#pragma once

#include <string>

// The folder with a backslash appended when it does not end in one.
std::wstring WithBackslash(std::wstring folder);
