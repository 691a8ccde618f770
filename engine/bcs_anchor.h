#pragma once
// Anchors and the index that verifies them. A signature's anchor is kAnchorWidth
// neighbouring pattern positions; read as a little-endian word, a window of the file
// holds the anchor when (word & Mask) == Key (a wildcard, or a position past the
// pattern, has mask byte 00). Signatures whose anchors share a mask form one shape;
// per shape, a hash on the masked word leads straight to the few signatures that
// could start there, so checking a position costs the same for 10 or 10,000.

#include "bcs_pattern.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr std::size_t kAnchorWidth = 4;
inline constexpr std::uint32_t kFullMask = 0xFFFFFFFF;  // four literal bytes

struct TAnchor {
    std::uint32_t Index = 0;   // signature index, in file order
    std::uint32_t Offset = 0;  // where the anchor starts within the pattern
    std::uint32_t Mask = 0;
    std::uint32_t Key = 0;
    std::size_t Literals = 0;  // literal bytes under the mask
};

// The anchor of one pattern: four literal bytes where the pattern has them, the
// rarest such window; else the window with the most, rarest, literal bytes.
TAnchor ChooseAnchor(const TCompiledPattern& pattern, std::uint32_t index);

// The word at `position` (bytes past the end read as 00); `valid` has FF for each
// byte that lies within the data.
inline std::uint32_t WordAt(std::span<const std::uint8_t> data, std::size_t position, std::uint32_t& valid) {
    std::uint32_t word = 0;
    valid = 0;
    for (std::size_t k = 0; k < kAnchorWidth && position + k < data.size(); ++k) {
        word |= static_cast<std::uint32_t>(data[position + k]) << (8 * k);
        valid |= 0xFFu << (8 * k);
    }
    return word;
}

// The multiplicative hash of a masked word, to `bits` bits.
inline std::uint32_t HashWord(std::uint32_t word, unsigned bits) {
    return static_cast<std::uint32_t>((word * 0x9E3779B1u) >> (32 - bits));
}

class TAnchorIndex {
  public:
    TAnchorIndex() = default;
    // Shapes in order of first appearance, except that the full mask comes first.
    explicit TAnchorIndex(const std::vector<TAnchor>& anchors);

    std::size_t ShapeCount() const { return shapes_.size(); }
    std::uint32_t ShapeMask(std::size_t shape) const { return shapes_[shape].Mask; }

    // Checks, for shapes [first, last), each signature below `best` anchored at
    // `position`; lowers `best` to the lowest index that matches there.
    void Verify(const std::vector<TCompiledPattern>& patterns, std::span<const std::uint8_t> data,
                std::size_t position, std::size_t first, std::size_t last, std::size_t& best) const;

  private:
    struct TShape {
        std::uint32_t Mask = 0;
        unsigned Bits = 0;                 // log2 of the bucket count
        std::vector<std::uint32_t> Start;  // bucket b holds Members[Start[b], Start[b + 1])
        std::vector<TAnchor> Members;      // by bucket, then by index
    };
    std::vector<TShape> shapes_;
};
