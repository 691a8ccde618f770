#pragma once
// One file's bytes matched block by block as they arrive, whatever reads them: the
// engine's ScanFile (bcs_ranges.h), or a Linux tool's read of a descriptor; both match a
// sparse file's holes without reading them. Each block is matched while it is still in
// the processor's cache; the last kCarriedBytes bytes matched so far stay just in front
// of the next block, so that a signature that straddles two blocks is still seen whole.

#include "bcs_signatures.h"

#include <cstddef>
#include <cstdint>
#include <span>

// How many bytes of a block are kept in front of the next one.
inline constexpr std::size_t kCarriedBytes = kMaxPatternLength - 1;
// The smallest buffer a stream takes: the carried bytes, room to align the block, and
// a block.
inline constexpr std::size_t kMinFileBufferSize = 256;

class TMatchStream {
  public:
    // Over `buffer`, at least kMinFileBufferSize bytes, which holds the carried bytes
    // and each block; blocks land on a 64-byte boundary, where the system copies them
    // fastest.
    TMatchStream(const TSignatures& signatures, std::span<std::uint8_t> buffer);

    // Where the next block goes, and how many bytes it may hold (more than 64).
    std::uint8_t* Block() const { return buffer_.data() + blockStart_; }
    std::size_t Room() const { return buffer_.size() - blockStart_; }
    // Matches the `count` bytes just put at Block(), with the bytes carried before them.
    void Match(std::size_t count);
    // Matches `length` zeros, however many, without anyone reading them: a file's hole.
    void MatchZeros(std::uint64_t length);
    // The earliest signature in file order found in all that was matched.
    void Report(TVirusInfo& info) const;

  private:
    const TSignatures& signatures_;
    std::span<std::uint8_t> buffer_;
    std::size_t blockStart_;
    std::size_t carried_ = 0;
    std::size_t best_;
};
