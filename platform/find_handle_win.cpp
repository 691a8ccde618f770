/*
 * Walks one system search: the constructor fetches the first entry, Next each later one.
 */
#include "find_handle_win.h"

#include "extended_path_win.h"

TFindHandle::TFindHandle(const std::wstring& pattern, WIN32_FIND_DATAW& data, FINDEX_SEARCH_OPS search)
    : find_(FindFirstFileExW(ExtendedPath(pattern).c_str(), FindExInfoBasic, &data, search, nullptr,
                             FIND_FIRST_EX_LARGE_FETCH)) {}

TFindHandle::~TFindHandle() {
    if (Opened()) {
        FindClose(find_);
    }
}

bool TFindHandle::Next(WIN32_FIND_DATAW& data) {
    // After a failed start, gives false without calling the system, `data` left untouched.
    return Opened() && FindNextFileW(find_, &data) != 0;
}
