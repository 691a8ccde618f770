#include "cli_file_scan.h"

#include <algorithm>
#include <cstring>

TFileScanner::TFileScanner() {
    for (TBlock& block : blocks_) {
        block.storage = std::make_unique_for_overwrite<std::uint8_t[]>(63 + kFront + kToolReadBlockSize);
        const auto address = reinterpret_cast<std::uintptr_t>(block.storage.get());
        block.front = block.storage.get() + ((64 - address % 64) % 64);
        free_.push_back(&block);
    }
    reader_ = std::thread(&TFileScanner::ReadBlocks, this);
}

TFileScanner::~TFileScanner() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    reader_.join();
}

// The reading thread: while a file is being read and a block is free, fills the block
// with the next read and hands it over; the file's last block ends its reading.
void TFileScanner::ReadBlocks() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || (reading_ != nullptr && !free_.empty()); });
        if (stopping_) {
            return;
        }
        TBlock& block = *free_.front();
        free_.pop_front();
        TReadOnlyFile& file = *reading_;
        lock.unlock();
        block.error = file.Read(block.front + kFront, kToolReadBlockSize, block.count);
        block.last = block.error != 0 || block.count == 0;
        lock.lock();
        if (block.last) {
            reading_ = nullptr;
        }
        filled_.push_back(&block);
        changed_.notify_all();
    }
}

TFileScanner::TBlock& TFileScanner::NextFilled() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !filled_.empty(); });
    TBlock& block = *filled_.front();
    filled_.pop_front();
    return block;
}

void TFileScanner::GiveBack(TBlock& block) {
    {
        const std::lock_guard lock(mutex_);
        free_.push_back(&block);
    }
    changed_.notify_all();
}

// Each block is matched with the last kCarriedBytes bytes matched before it copied in
// front, so that a signature that straddles two blocks is still seen whole.
bool TFileScanner::Scan(const std::filesystem::path& path, TVirusInfo& info) {
    TReadOnlyFile file;
    if (!file.Open(path)) {
        return false;
    }
    {
        const std::lock_guard lock(mutex_);
        reading_ = &file;
    }
    changed_.notify_all();
    std::array<std::uint8_t, kCarriedBytes> tail{};
    std::size_t carried = 0;
    std::size_t best = StoredSignatures();
    for (;;) {
        TBlock& block = NextFilled();
        if (block.last) {
            const bool read = block.error == 0;
            GiveBack(block);
            if (read) {
                ReportFinding(best, info);
            }
            return read;
        }
        std::uint8_t* const start = block.front + kFront - carried;
        std::memcpy(start, tail.data(), carried);
        const std::span<const std::uint8_t> data(start, carried + block.count);
        best = FirstSignatureIn(data, best);
        carried = std::min(data.size(), kCarriedBytes);
        std::memcpy(tail.data(), data.data() + data.size() - carried, carried);
        GiveBack(block);
    }
}
