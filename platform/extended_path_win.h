// The form in which a path reaches the file system whole: with the \\?\ prefix the
// system takes the path as it is, without the 260-character limit and without
// trimming a final dot or blank from a name (which would name another file).
#pragma once

#include <string>

// `path` prefixed with \\?\ (a drive path, C:\...) or \\?\UNC\ (a share, \\server\...)
// when it is absolute and plain. A path that is relative, already prefixed, or holds a
// forward slash or a "." or ".." step is returned as it is: the prefix would turn off
// the system's own reading of these.
std::wstring ExtendedPath(const std::wstring& path);
