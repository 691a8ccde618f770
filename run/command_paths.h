// A start-up command line's paths in the form Windows resolves them to before it
// starts the command: "/" read as "\", a run of separators as one, and in a full path
// the "." segments dropped and each ".." taking the segment before it away. Free of
// Win32, so that every cleaner compares values in the same form.
#pragma once

#include <string>
#include <string_view>

// `commandLine` with each of its paths resolved. A path is what stands between the
// start or end of the line, a quote, "=", ",", ";" and, outside double quotes, a
// blank. A share's or device's leading "\\" stays as it is, and so does a path that
// is not full (".\x.exe", "sub\..\x.exe"): Windows finds those from the current
// folder, so that resolving them could make a bare command name of them.
std::wstring ResolvedCommandPaths(std::wstring_view commandLine);
