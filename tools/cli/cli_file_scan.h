#pragma once
// How the command-line tools scan a file: in large blocks, read by a thread of their
// own while the block before is matched, so that a warm cache's copying and the
// matching overlap. The window program keeps the engine's ScanFile and its blocks.

#include "bcs_file.h"
#include "bcs_scan.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

// The size of one read; two blocks of it are all the memory a scan holds.
inline constexpr std::size_t kToolReadBlockSize = std::size_t{1} << 20;

class TFileScanner {
  public:
    TFileScanner();
    ~TFileScanner();
    TFileScanner(const TFileScanner&) = delete;
    TFileScanner& operator=(const TFileScanner&) = delete;

    // As ScanFile: true when the file was opened and read to its end, `info` then
    // holding the answer; false when it cannot be opened or read, `info` untouched.
    bool Scan(const std::filesystem::path& path, TVirusInfo& info);

  private:
    // Room in front of each block for the bytes carried from the one before, rounded
    // so that the block itself starts on a 64-byte boundary.
    static constexpr std::size_t kFront = (kCarriedBytes + 63) / 64 * 64;

    struct TBlock {
        std::unique_ptr<std::uint8_t[]> storage;
        std::uint8_t* front = nullptr;  // 64-byte aligned; the block starts kFront after it
        std::size_t count = 0;          // bytes read into the block
        int error = 0;                  // the system's error code of the read
        bool last = false;              // the read found the end of the file, or failed
    };

    void ReadBlocks();
    // The next block the reading thread has filled, in order.
    TBlock& NextFilled();
    void GiveBack(TBlock& block);

    std::array<TBlock, 2> blocks_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<TBlock*> free_;
    std::deque<TBlock*> filled_;
    TReadOnlyFile* reading_ = nullptr;  // the file being read, until its last block
    bool stopping_ = false;
    std::thread reader_;  // last, so that it starts once everything above is ready
};
