/*
 * Tests 32 window starts at once with AVX2 and writes a candidate, position and group bits, for
 * each start that some group accepts at all four anchor positions. Full steps are all it handles:
 * next tells where it stopped, and the starts from there to end remain untested.
 */
#include "bcs_search.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>

namespace {

// The byte shuffle looks up within each 128-bit half separately, so both halves need the table.
// The aligned load requires a table on a 16-byte boundary.
__attribute__((target("avx2"))) inline __m256i Broadcast(const std::array<std::uint8_t, 16>& table) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(table.data())));
}

// Which groups accept each of the 32 bytes at `at`, looked up by nibble.
__attribute__((target("avx2"))) inline __m256i Lookup(const std::uint8_t* at, __m256i low, __m256i high) {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i lo = _mm256_and_si256(bytes, nibble);
    // The shift works on 16-bit units and drags in bits of the neighbouring byte, which the mask
    // removes. Nibbles are judged apart, so a group accepting 12 and 34 also passes 14 and 32; a
    // candidate is not yet a match.
    const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
    return _mm256_and_si256(_mm256_shuffle_epi8(low, lo), _mm256_shuffle_epi8(high, hi));
}

}  // namespace

// 32 window starts per step: each of the four anchor positions looks its byte up
// by nibble (two shuffles), and the four answers are ANDed.
__attribute__((target("avx2"))) std::size_t FilterAvx2(const TFilterTables& tables, const std::uint8_t* data,
                                                       std::size_t begin, std::size_t end, TCandidate* out,
                                                       std::size_t capacity, std::size_t& next) {
    const __m256i low0 = Broadcast(tables.LowNibble[0]), high0 = Broadcast(tables.HighNibble[0]);
    const __m256i low1 = Broadcast(tables.LowNibble[1]), high1 = Broadcast(tables.HighNibble[1]);
    const __m256i low2 = Broadcast(tables.LowNibble[2]), high2 = Broadcast(tables.HighNibble[2]);
    const __m256i low3 = Broadcast(tables.LowNibble[3]), high3 = Broadcast(tables.HighNibble[3]);

    std::size_t count = 0;
    std::size_t i = begin;
    // All 32 starts may hit, so a step needs that much room; with a smaller capacity nothing is
    // tested. For begin 0 and end 100 the steps start at 0, 32 and 64, and next is 96. The last
    // lookup reads three bytes past the step.
    for (; i + 32 <= end && capacity - count >= 32; i += 32) {
        const __m256i groups = _mm256_and_si256(
            _mm256_and_si256(Lookup(data + i, low0, high0), Lookup(data + i + 1, low1, high1)),
            _mm256_and_si256(Lookup(data + i + 2, low2, high2), Lookup(data + i + 3, low3, high3)));
        auto hits = ~static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(groups, _mm256_setzero_si256())));
        if (hits == 0) {
            continue;
        }
        alignas(32) std::uint8_t lanes[32];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), groups);
        // Taking the lowest set bit first keeps the candidates in ascending order.
        while (hits != 0) {
            const int lane = __builtin_ctz(hits);
            out[count++] = {static_cast<std::uint32_t>(i + lane), lanes[lane]};
            hits &= hits - 1;
        }
    }
    next = i;
    return count;
}

#else

bool CpuHasAvx2() {
    return false;
}

std::size_t FilterAvx2(const TFilterTables&, const std::uint8_t*, std::size_t begin, std::size_t, TCandidate*,
                       std::size_t, std::size_t& next) {
    next = begin;
    return 0;
}

#endif
