// Small Windows helpers of the console cleaner: a handle that closes itself, and the
// system's sentence for an error code.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

struct THandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using THandle = std::unique_ptr<void, THandleCloser>;

// The system's message for `error`, without its closing line break.
std::wstring SystemMessage(DWORD error);
