// Which path values ScourwellCmd takes: text that a Windows path can hold, and for the
// journal a file named from a drive's root or a share, never a device.
#pragma once

#include <string>
#include <string_view>

// Whether a Windows path can hold `value`; false, with `why`, for a quote, < > | * ? or a
// control character. A leading \\?\ is allowed.
bool IsPathText(std::wstring_view value, std::wstring& why);
// Whether `path` can name the journal; false, with `why`, when it is not absolute (C:\...
// or \\serveur\partage\...), a folder, a device (NUL, CON, AUX.log, COM1...), or a name
// ending in a dot or a blank.
bool IsJournalPath(std::wstring_view path, std::wstring& why);
