#pragma once
// The engine's one door to the file system. Files are opened for reading only and
// shared with every other process (readers, writers and deleters alike), so a
// read-only file, or a program that is running, can still be scanned.
// platform/file_win.cpp and platform/file_posix.cpp implement it.

#include <cstddef>
#include <cstdint>
#include <filesystem>

class TReadOnlyFile {
  public:
    TReadOnlyFile() = default;
    ~TReadOnlyFile();
    TReadOnlyFile(const TReadOnlyFile&) = delete;
    TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;

    // Opens an existing file; false when it is missing, a folder, or cannot be read.
    bool Open(const std::filesystem::path& path);
    bool IsOpen() const { return handle_ != kNoHandle; }
    // Reads up to `size` bytes at the current position. Returns 0 and sets `got`
    // (0 at the end of the file), or returns the system's nonzero error code.
    int Read(void* destination, std::size_t size, std::size_t& got);
    void Close();
    // Takes over a file opened elsewhere (a Win32 HANDLE or a POSIX descriptor, as
    // std::intptr_t), read from its current position and closed by this object.
    void Adopt(std::intptr_t handle) {
        Close();
        handle_ = handle;
    }
    // The system's handle or descriptor while the file is open.
    std::intptr_t Native() const { return handle_; }

  private:
    static constexpr std::intptr_t kNoHandle = -1;
    std::intptr_t handle_ = kNoHandle;
};
