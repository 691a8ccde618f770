#pragma once
// The search over all loaded signatures at once: a filter on four neighbouring
// bytes per position (the anchor), then an exact check of each candidate.

#include "bcs_anchor.h"
#include "bcs_pattern.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr std::size_t kGroupCount = 8;  // one bit of a filter byte each

// What the filter kernels read: for each anchor position k, which signature
// groups accept a byte there, as a full byte table (portable kernel), and as
// supersets of it for the vector kernels: by the low six bits (AVX-512) and by
// the low and high nibbles (AVX2).
struct TFilterTables {
    std::array<std::array<std::uint8_t, 256>, kAnchorWidth> Byte{};
    alignas(64) std::array<std::array<std::uint8_t, 64>, kAnchorWidth> LowSix{};
    alignas(32) std::array<std::array<std::uint8_t, 16>, kAnchorWidth> LowNibble{};
    alignas(32) std::array<std::array<std::uint8_t, 16>, kAnchorWidth> HighNibble{};
};

// A window start whose four bytes passed the filter, and the groups they passed for.
struct TCandidate {
    std::uint32_t Position;
    std::uint8_t Groups;
};

// The filter kernels. Each examines window starts from `begin` towards `end` (every
// start needs kAnchorWidth - 1 more bytes after it), writes at most `capacity`
// candidates and returns their count; `next` is the first start not examined. A
// candidate's groups may be more than the four bytes allow, never fewer.
using TFilterKernel = std::size_t (*)(const TFilterTables& tables, const std::uint8_t* data,
                                      std::size_t begin, std::size_t end, TCandidate* out,
                                      std::size_t capacity, std::size_t& next);

// Byte by byte, with the full byte tables.
std::size_t FilterPortable(const TFilterTables& tables, const std::uint8_t* data, std::size_t begin,
                           std::size_t end, TCandidate* out, std::size_t capacity, std::size_t& next);
// The vector kernels examine only whole steps of 32 (AVX2) or 128 (AVX-512) starts,
// and need at least that much room for candidates.
std::size_t FilterAvx2(const TFilterTables& tables, const std::uint8_t* data, std::size_t begin,
                       std::size_t end, TCandidate* out, std::size_t capacity, std::size_t& next);
std::size_t FilterAvx512(const TFilterTables& tables, const std::uint8_t* data, std::size_t begin,
                         std::size_t end, TCandidate* out, std::size_t capacity, std::size_t& next);

// For many signatures, whose byte tables would let almost every window through:
// one bit per hash of a full anchor's word.
struct TWordBitmap {
    TWordBitmap() = default;
    explicit TWordBitmap(const std::vector<TAnchor>& fullAnchors);
    unsigned Bits = 0;
    std::vector<std::uint64_t> Words;
};
// Like the kernels: the window starts whose four bytes hash to a set bit.
std::size_t FilterWords(const TWordBitmap& bitmap, const std::uint8_t* data, std::size_t begin,
                        std::size_t end, TCandidate* out, std::size_t capacity, std::size_t& next);

// Slowest to fastest.
enum class TKernel { Portable, Avx2, Avx512 };
// The fastest kernel this processor runs.
TKernel FastestKernel();
TFilterKernel KernelFunction(TKernel kernel);

class TPatternSearch {
  public:
    explicit TPatternSearch(const std::vector<TSignatureEntry>& entries);

    // The lowest signature index below `limit` whose pattern occurs entirely
    // within `data`; `limit` when there is none. The filter runs on the fastest
    // kernel the processor has, `ceiling` at most.
    std::size_t FindFirst(std::span<const std::uint8_t> data, std::size_t limit,
                          TKernel ceiling = TKernel::Avx512) const;

    // True when full anchors go through the word bitmap rather than the byte tables.
    bool UsesWordFilter() const { return !wordBitmap_.Words.empty(); }

  private:
    void BuildTables(std::vector<TAnchor> anchors);
    double TablePassRate() const;
    void RunTables(std::span<const std::uint8_t> data, std::size_t end, TKernel ceiling,
                   std::size_t& best) const;
    void RunWords(std::span<const std::uint8_t> data, std::size_t end, std::size_t& best) const;
    std::uint8_t GroupsAt(std::span<const std::uint8_t> data, std::size_t position) const;

    std::vector<TCompiledPattern> patterns_;
    TAnchorIndex index_;
    TFilterTables tables_;
    std::size_t tableShapes_ = 0;  // shapes [tableFirst_, tableShapes_) of the index go through the tables
    std::size_t tableFirst_ = 0;
    TWordBitmap wordBitmap_;
    std::vector<std::uint32_t> unanchored_;  // too few literal bytes to filter on
    TKernel fastest_;
};
