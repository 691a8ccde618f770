// A Win32 text answer of unknown length, asked again in a larger buffer until it fits.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

// `ask(buffer, size)` makes the call: 0 on failure, else what the call returns, a
// count below `size` when the text fit (with or without its NUL, as each call counts
// it), or one that is not (the size it needs, or `size` itself when it cut the text,
// as GetModuleFileNameW does). The text up to its NUL, or nullopt when the call fails
// or would need more than 64K characters, more than any path or command line holds.
std::optional<std::wstring> GrownAnswer(const std::function<DWORD(wchar_t* buffer, DWORD size)>& ask);
