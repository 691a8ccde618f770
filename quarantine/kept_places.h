// Where a record may send a restore: the original file's path and the keys of the
// start-up values removed with it. A record is read from a folder someone else may have
// written, so only the places a cleaning can have removed something from pass.
#pragma once

#include <cstdint>
#include <string_view>

// The one key the cleaners remove start-up values from, in either view: on 64-bit
// Windows the 32-bit view's is SOFTWARE\Wow6432Node\Microsoft\...\Run, which a record
// names through its view, never by that name.
inline constexpr wchar_t kKeptValuesKey[] = L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::uint32_t kView32 = 32;
inline constexpr std::uint32_t kView64 = 64;

// Whether `path` names a file as a plain absolute drive path: "X:\" then names joined by
// single backslashes, none of them ".", ".." or another name Windows would rewrite
// (one ending in a dot or a space), none holding a control character or one of
// : / * ? " < > | (so no alternate stream, no \\?\, no device namespace and no share),
// and none a device's name (CON, NUL, COM1, LPT1...).
bool IsPlainDrivePath(std::wstring_view path);

// Whether `key` is the start-up key the cleaners remove values from (ASCII case aside),
// in a view a record may name.
bool IsKeptValuesKey(std::wstring_view key, std::uint32_t view);
