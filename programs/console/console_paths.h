// Which path values ScourwellCmd takes: text that a Windows path can hold, and for the
// journal a file named from a drive's root or a share, never a device.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Why `value` cannot be a Windows path (a quote, < > | * ?, a control character), or
// nullopt. A leading \\?\ is allowed.
std::optional<std::wstring> PathTextProblem(std::wstring_view value);
// Why `path` cannot name the journal: not absolute (C:\... or \\serveur\partage\...), a
// folder, a device (NUL, CON, AUX.log, COM1...), or a name ending in a dot or a blank.
std::optional<std::wstring> JournalPathProblem(std::wstring_view path);
