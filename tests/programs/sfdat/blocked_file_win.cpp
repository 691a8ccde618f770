#include "blocked_file.h"

#include <windows.h>

#include <stdexcept>

TBlockedFile::TBlockedFile(const std::filesystem::path& path) {
    // Share mode 0: no other open of the file succeeds, for reading or otherwise.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot create the held file");
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    DWORD written = 0;
    WriteFile(file, "held", 4, &written, nullptr);
}

TBlockedFile::~TBlockedFile() {
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
}
