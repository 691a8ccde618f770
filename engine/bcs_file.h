#pragma once
// The engine's one door to the file system. Files are opened for reading only and
// shared with every other process (readers, writers and deleters alike), so a
// read-only file, or a program that is running, can still be scanned.
// platform/file_win.cpp and platform/file_posix.cpp implement it. On Windows a sparse
// file also tells where its data lies, so that its holes are not read (bcs_ranges.h).

#include "bcs_ranges.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

class TReadOnlyFile final : public TRangedFile {
  public:
    TReadOnlyFile() = default;
    ~TReadOnlyFile() override;
    TReadOnlyFile(const TReadOnlyFile&) = delete;
    TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;

    // Opens an existing file; false when it is missing, a folder, or cannot be read.
    bool Open(const std::filesystem::path& path);
    bool IsOpen() const { return handle_ != kNoHandle; }
    // Reads up to `size` bytes at the current position. Returns 0 and sets `got`
    // (0 at the end of the file), or returns the system's nonzero error code.
    int Read(void* destination, std::size_t size, std::size_t& got) override;
    // As TRangedFile: on Windows a file marked sparse, asked for its allocated ranges;
    // elsewhere every file is read whole.
    bool Sparse(std::uint64_t& position, std::uint64_t& size) override;
    std::optional<std::size_t> DataRanges(std::uint64_t from, std::uint64_t end,
                                          std::span<TDataRange> ranges) override;
    bool SeekTo(std::uint64_t at) override;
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
