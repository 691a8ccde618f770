#pragma once
// How the command-line tools scan a file: 1 MiB read at a time into the engine's
// TMatchStream, which matches each block as soon as it has arrived, with the bytes that
// end the block before in front so that a signature across two blocks is still found.
// The kernel's read-ahead fetches the next part of the file from the disk while a block
// is matched. On Linux a file is read through its descriptor, its holes matched as zeros
// without being read where the file system tells where they are; on Windows the engine's
// ScanFile reads it, a sparse file's holes likewise left unread where the system lists
// the ranges that hold data (engine/bcs_ranges.h). The window program keeps ScanFile's
// own 32,000-byte blocks. Both match against the loaded SignatureTable.

#include "bcs_scan.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#ifndef _WIN32
#include <sys/stat.h>
#endif

// The size of one read; one block of it is all the memory a scan holds.
inline constexpr std::size_t kToolReadBlockSize = std::size_t{1} << 20;

class TFileScanner {
  public:
    TFileScanner() : buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize)) {}

    // As ScanFile: true when the file was opened and read to its end, `info` then
    // holding the answer; false when it cannot be opened or read, `info` untouched.
    bool Scan(const std::filesystem::path& path, TVirusInfo& info);
#ifndef _WIN32
    // The same for a file already open for reading, from its start.
    bool ScanOpen(int fd, TVirusInfo& info);
#endif

  private:
#ifndef _WIN32
    // ScanOpen, once `file` holds what fstat(2) says of it.
    bool ScanOpened(int fd, const struct stat& file, TVirusInfo& info);
#endif

    // A whole block, the bytes carried in front of it, and room to align it.
    static constexpr std::size_t kBufferSize = kCarriedBytes + 64 + kToolReadBlockSize;

    std::unique_ptr<std::uint8_t[]> buffer_;
};
