/*
 * Picks, for each pattern, the four-byte window that data is least likely to hold by chance, and
 * sorts the chosen windows into hash tables, one per distinct mask. Verify then takes one
 * position, reads the word there, masks and hashes it for each requested shape, and compares whole
 * patterns just for members with an equal key. Member.Index is used to look up the pattern, so the
 * patterns passed to Verify must stand in the order the anchors were numbered in.
 */
#include "bcs_anchor.h"

#include <algorithm>
#include <bit>

namespace {

// How much a literal byte narrows the search: zero and FF fill binaries, letters
// and digits fill text; anything else is rarer.
int ByteRarity(std::uint8_t byte) {
    if (byte == 0x00) {
        return 1;
    }
    if (byte == 0xFF) {
        return 2;
    }
    const bool text = byte == ' ' || (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                      (byte >= 'a' && byte <= 'z');
    return text ? 5 : 8;
}

// The AVX-512 kernel tells bytes apart by their low six bits only: a byte is as
// common as the commonest byte it shares them with (40, 80 and C0 pass for 00).
int Rarity(std::uint8_t byte) {
    // Flipping the top two bits in turn gives the three other bytes with the same low six bits. So
    // 01 scores 5 rather than 8, because it shares them with 41, the letter A.
    int rarity = ByteRarity(byte);
    for (const std::uint8_t high : {0x40, 0x80, 0xC0}) {
        rarity = std::min(rarity, ByteRarity(static_cast<std::uint8_t>(byte ^ high)));
    }
    return rarity;
}

}  // namespace

TAnchor ChooseAnchor(const TCompiledPattern& pattern, std::uint32_t index) {
    TAnchor best{index, 0, 0, 0, 0};
    int bestScore = -1;
    // The test keeps the unsigned subtraction from wrapping. A pattern of 10 has starts 0 to 6;
    // one of 4 or fewer has the single start 0.
    const std::size_t lastStart = pattern.Length > kAnchorWidth ? pattern.Length - kAnchorWidth : 0;
    for (std::size_t start = 0; start <= lastStart; ++start) {
        TAnchor anchor{index, static_cast<std::uint32_t>(start), 0, 0, 0};
        int score = 0;
        for (std::size_t k = 0; k < kAnchorWidth && start + k < pattern.Length; ++k) {
            if (pattern.Mask[start + k] != 0) {
                score += Rarity(pattern.Value[start + k]);
                anchor.Mask |= 0xFFu << (8 * k);
                anchor.Key |= static_cast<std::uint32_t>(pattern.Value[start + k]) << (8 * k);
                ++anchor.Literals;
            }
        }
        // More literal bytes first: full anchors share one shape and one filter.
        score += static_cast<int>(anchor.Literals) * 100;
        // Rarity adds at most 4 * 8 = 32, so one more literal outweighs it: four 00 bytes score
        // 404, three rare bytes 324. On a tie the earliest window stays, and a pattern of
        // wildcards alone still beats -1.
        if (score > bestScore) {
            bestScore = score;
            best = anchor;
        }
    }
    return best;
}

TAnchorIndex::TAnchorIndex(const std::vector<TAnchor>& anchors) {
    std::vector<std::uint32_t> masks;
    for (const TAnchor& anchor : anchors) {
        if (std::find(masks.begin(), masks.end(), anchor.Mask) == masks.end()) {
            masks.push_back(anchor.Mask);
        }
    }
    std::stable_partition(masks.begin(), masks.end(), [](std::uint32_t mask) { return mask == kFullMask; });
    for (const std::uint32_t mask : masks) {
        TShape shape;
        shape.Mask = mask;
        for (const TAnchor& anchor : anchors) {
            if (anchor.Mask == mask) {
                shape.Members.push_back(anchor);
            }
        }
        // About one member per bucket.
        shape.Bits = std::max(4u, static_cast<unsigned>(std::bit_width(shape.Members.size())));
        // Verify must hash with the same Bits, or it would look in the wrong bucket.
        const auto bucket = [&shape](const TAnchor& a) { return HashWord(a.Key, shape.Bits); };
        std::sort(shape.Members.begin(), shape.Members.end(), [&](const TAnchor& a, const TAnchor& b) {
            return bucket(a) != bucket(b) ? bucket(a) < bucket(b) : a.Index < b.Index;
        });
        // Each bucket is counted one slot late, so that the running sum turns counts into starts:
        // counts 2, 0, 3 become 0, 2, 2, 5, and bucket 1 is the empty range [2, 2). The extra last
        // slot gives the last bucket its end.
        shape.Start.assign((std::size_t{1} << shape.Bits) + 1, 0);
        for (const TAnchor& anchor : shape.Members) {
            ++shape.Start[bucket(anchor) + 1];
        }
        for (std::size_t b = 1; b < shape.Start.size(); ++b) {
            shape.Start[b] += shape.Start[b - 1];
        }
        shapes_.push_back(std::move(shape));
    }
}

void TAnchorIndex::Verify(const std::vector<TCompiledPattern>& patterns, std::span<const std::uint8_t> data,
                          std::size_t position, std::size_t first, std::size_t last,
                          std::size_t& best) const {
    std::uint32_t valid = 0;
    const std::uint32_t word = WordAt(data, position, valid);
    for (std::size_t s = first; s < last; ++s) {
        const TShape& shape = shapes_[s];
        if ((shape.Mask & ~valid) != 0) {
            continue;  // the anchor would reach past the data
        }
        const std::uint32_t key = word & shape.Mask;
        const std::uint32_t bucket = HashWord(key, shape.Bits);
        for (std::uint32_t m = shape.Start[bucket]; m < shape.Start[bucket + 1]; ++m) {
            const TAnchor& member = shape.Members[m];
            // Members of a bucket ascend by index, so none after this one could lower best.
            if (member.Index >= best) {
                break;
            }
            // Different keys can share a bucket. The offset test must come before the subtraction
            // below, which would wrap for a pattern starting before the data.
            if (member.Key != key || position < member.Offset) {
                continue;
            }
            const TCompiledPattern& pattern = patterns[member.Index];
            const std::size_t start = position - member.Offset;
            if (start + pattern.Length <= data.size() && MatchesAt(pattern, data.data() + start)) {
                best = member.Index;
                break;
            }
        }
    }
}
