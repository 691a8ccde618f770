#include "bcs_file.h"

#include <windows.h>

#include <algorithm>

#include "extended_path_win.h"

namespace {

HANDLE AsHandle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

}  // namespace

TReadOnlyFile::~TReadOnlyFile() {
    Close();
}

bool TReadOnlyFile::Open(const std::filesystem::path& path) {
    Close();
    // Reading only, and sharing everything: a running program's image (which
    // Windows will not let anyone write) and read-only files can still be read.
    HANDLE handle = CreateFileW(ExtendedPath(path.wstring()).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(handle);
    return true;
}

int TReadOnlyFile::Read(void* destination, std::size_t size, std::size_t& got) {
    got = 0;
    // ReadFile counts in 32 bits: a larger request is clamped, not cut to its low
    // bits (which could read nothing and pass for the end of the file).
    constexpr std::size_t kLargestRead = 1u << 30;
    const auto request = static_cast<DWORD>(std::min(size, kLargestRead));
    DWORD read = 0;
    if (!ReadFile(AsHandle(handle_), destination, request, &read, nullptr)) {
        const DWORD error = GetLastError();
        return error == 0 ? -1 : static_cast<int>(error);
    }
    got = read;
    return 0;
}

void TReadOnlyFile::Close() {
    if (IsOpen()) {
        CloseHandle(AsHandle(handle_));
        handle_ = kNoHandle;
    }
}
