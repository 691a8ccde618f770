// A folder's enumeration by the system (FindFirstFileExW), closed on leaving: the
// basic information only (no short names) and fetched in large blocks, which Windows 7
// brought, through the extended form of the path.
#pragma once

#include <windows.h>

#include <string>

class TFindHandle {
  public:
    // Starts the enumeration of `pattern` ("FOLDER\*"), its first entry in `data`;
    // `search` as FindFirstFileExW takes it (FindExSearchLimitToDirectories is a hint
    // the file system may ignore). Opened() is false when it fails, GetLastError then
    // saying why (ERROR_FILE_NOT_FOUND: nothing matched).
    TFindHandle(const std::wstring& pattern, WIN32_FIND_DATAW& data,
                FINDEX_SEARCH_OPS search = FindExSearchNameMatch);
    ~TFindHandle();
    TFindHandle(const TFindHandle&) = delete;
    TFindHandle& operator=(const TFindHandle&) = delete;

    bool Opened() const { return find_ != INVALID_HANDLE_VALUE; }
    // The next entry, in `data`; false at the end (GetLastError then gives
    // ERROR_NO_MORE_FILES) or on an error.
    bool Next(WIN32_FIND_DATAW& data);

  private:
    HANDLE find_;
};
