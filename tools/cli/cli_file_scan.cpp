#include "cli_file_scan.h"

#include <algorithm>
#include <cstring>
#include <span>

TFileScanner::TFileScanner()
    : storage_(std::make_unique_for_overwrite<std::uint8_t[]>(63 + kFront + kToolReadBlockSize)) {
    const auto address = reinterpret_cast<std::uintptr_t>(storage_.get());
    front_ = storage_.get() + (64 - address % 64) % 64;
}

// Each block is matched with the last kCarriedBytes bytes matched before it moved in
// front of it, so that a signature that straddles two blocks is still seen whole.
bool TFileScanner::Scan(const std::filesystem::path& path, TVirusInfo& info) {
    TReadOnlyFile file;
    if (!file.Open(path)) {
        return false;
    }
    std::uint8_t* const block = front_ + kFront;
    std::size_t carried = 0;
    std::size_t best = StoredSignatures();
    for (;;) {
        std::size_t count = 0;
        if (file.Read(block, kToolReadBlockSize, count) != 0) {
            return false;
        }
        if (count == 0) {
            break;
        }
        const std::span<const std::uint8_t> data(block - carried, carried + count);
        best = FirstSignatureIn(data, best);
        carried = std::min(data.size(), kCarriedBytes);
        std::memmove(block - carried, data.data() + data.size() - carried, carried);
    }
    ReportFinding(best, info);
    return true;
}
