#pragma once
// How the command-line tools scan a file: in blocks of 1 MiB, each matched as soon as
// it has arrived, with the end of the block before in front. The kernel's read-ahead
// fetches the next part of the file from the disk while a block is matched. The window
// program keeps the engine's ScanFile and its 32,000-byte blocks.

#include "bcs_file.h"
#include "bcs_scan.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

// The size of one read; one block of it is all the memory a scan holds.
inline constexpr std::size_t kToolReadBlockSize = std::size_t{1} << 20;

class TFileScanner {
  public:
    TFileScanner();

    // As ScanFile: true when the file was opened and read to its end, `info` then
    // holding the answer; false when it cannot be opened or read, `info` untouched.
    bool Scan(const std::filesystem::path& path, TVirusInfo& info);

  private:
    // Room in front of the block for the bytes carried from the one before, rounded
    // so that the block itself starts on a 64-byte boundary.
    static constexpr std::size_t kFront = (kCarriedBytes + 63) / 64 * 64;

    std::unique_ptr<std::uint8_t[]> storage_;
    std::uint8_t* front_ = nullptr;  // 64-byte aligned; the block starts kFront after it
};
