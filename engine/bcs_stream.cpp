#include "bcs_stream.h"

#include <algorithm>
#include <cstring>

namespace {

// The zeros a hole stands for, however long it is: a signature that lies in a hole, or
// runs into or out of one, lies in so many zeros at most, on either side; any longer
// run of zeros holds the same windows again.
constexpr std::size_t kHoleZeros = 2 * kMaxPatternLength;

std::size_t AlignedBlockStart(std::span<std::uint8_t> buffer) {
    static_assert(kCarriedBytes + 64 < kMinFileBufferSize);
    const auto address = reinterpret_cast<std::uintptr_t>(buffer.data());
    return ((address + kCarriedBytes + 63) & ~std::uintptr_t{63}) - address;
}

}  // namespace

TMatchStream::TMatchStream(const TSignatures& signatures, std::span<std::uint8_t> buffer)
    : signatures_(signatures),
      buffer_(buffer),
      blockStart_(AlignedBlockStart(buffer)),
      best_(signatures.Entries.size()) {}

void TMatchStream::Match(std::size_t count) {
    const auto data = buffer_.subspan(blockStart_ - carried_, count + carried_);
    best_ = signatures_.FirstIn(data, best_);
    carried_ = std::min(data.size(), kCarriedBytes);
    std::memmove(buffer_.data() + blockStart_ - carried_, data.data() + data.size() - carried_, carried_);
}

void TMatchStream::MatchZeros(std::uint64_t length) {
    for (auto zeros = static_cast<std::size_t>(std::min<std::uint64_t>(length, kHoleZeros)); zeros > 0;) {
        const std::size_t piece = std::min(zeros, Room());
        std::memset(Block(), 0, piece);
        Match(piece);
        zeros -= piece;
    }
}

void TMatchStream::Report(TVirusInfo& info) const {
    signatures_.Report(best_, info);
}
