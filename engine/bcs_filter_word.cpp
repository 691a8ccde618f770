/*
 * Filters window starts through a bitmap of hashed anchor keys: a clear bit rules a start out, a
 * set bit makes it a candidate that may still be a hash collision.
 */
#include "bcs_search.h"

#include <bit>
#include <cstring>

// The filter hashes the unmasked word, so an anchor with a wildcard byte would be missed; the
// anchors given here need the full mask. For 1,000 anchors Bits is 14, which makes 16,384 bits.
TWordBitmap::TWordBitmap(const std::vector<TAnchor>& anchors) {
    // About sixteen bits per anchor: one window in sixteen or fewer passes by chance.
    Bits = std::max(12u, static_cast<unsigned>(std::bit_width(anchors.size() * 16)));
    Words.assign((std::size_t{1} << Bits) / 64, 0);
    for (const TAnchor& anchor : anchors) {
        const std::uint32_t h = HashWord(anchor.Key, Bits);
        Words[h / 64] |= std::uint64_t{1} << (h % 64);
    }
}

std::size_t FilterWords(const TWordBitmap& bitmap, const std::uint8_t* data, std::size_t begin,
                        std::size_t end, TCandidate* out, std::size_t capacity, std::size_t& next) {
    const std::uint64_t* words = bitmap.Words.data();
    const unsigned bits = bitmap.Bits;
    std::size_t count = 0;
    std::size_t i = begin;
    for (; i < end && count < capacity; ++i) {
        std::uint32_t word;
        std::memcpy(&word, data + i, sizeof(word));
        if constexpr (std::endian::native == std::endian::big) {
            word = __builtin_bswap32(word);
        }
        const std::uint32_t h = HashWord(word, bits);
        if ((words[h / 64] >> (h % 64)) & 1) {
            // The bitmap does not tell which anchor set the bit, so every group is marked.
            out[count++] = {static_cast<std::uint32_t>(i), 0xFF};
        }
    }
    next = i;
    return count;
}
