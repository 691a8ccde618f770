#include "bcs_search.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>

#define BCS_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace {

// A 64-entry byte table in one register, indexed by a byte's low six bits.
BCS_AVX512 inline __m512i LoadTable(const std::array<std::uint8_t, 64>& table) {
    return _mm512_loadu_si512(table.data());
}

BCS_AVX512 inline __m512i Lookup(__m512i table, const std::uint8_t* at) {
    // The all-ones mask form: GCC 12 warns about the undefined source of the plain one.
    return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, _mm512_loadu_si512(at), table);
}

// Which of the 64 window starts at `at` pass all four anchor positions; `groups`
// receives the groups they pass for.
BCS_AVX512 inline std::uint64_t Filter64(const __m512i (&tables)[kAnchorWidth], const std::uint8_t* at,
                                         __m512i& groups) {
    constexpr int kAllThree = 0x80;  // ternary logic: a & b & c
    const __m512i first3 = _mm512_ternarylogic_epi32(Lookup(tables[0], at), Lookup(tables[1], at + 1),
                                                     Lookup(tables[2], at + 2), kAllThree);
    const __m512i last = Lookup(tables[3], at + 3);
    groups = _mm512_and_si512(first3, last);
    return static_cast<std::uint64_t>(_mm512_test_epi8_mask(first3, last));
}

BCS_AVX512 inline std::size_t Collect(std::uint64_t hits, __m512i groups, std::size_t base, TCandidate* out) {
    alignas(64) std::uint8_t lanes[64];
    _mm512_store_si512(lanes, groups);
    std::size_t count = 0;
    while (hits != 0) {
        const int lane = __builtin_ctzll(hits);
        out[count++] = {static_cast<std::uint32_t>(base + lane), lanes[lane]};
        hits &= hits - 1;
    }
    return count;
}

}  // namespace

// 128 window starts per step, in two independent halves of 64: one permute per
// anchor position looks 64 bytes up by their low six bits, and the four answers
// are ANDed.
BCS_AVX512 std::size_t FilterAvx512(const TFilterTables& tables, const std::uint8_t* data, std::size_t begin,
                                    std::size_t end, TCandidate* out, std::size_t capacity,
                                    std::size_t& next) {
    const __m512i loaded[kAnchorWidth] = {LoadTable(tables.LowSix[0]), LoadTable(tables.LowSix[1]),
                                          LoadTable(tables.LowSix[2]), LoadTable(tables.LowSix[3])};
    std::size_t count = 0;
    std::size_t i = begin;
    for (; i + 128 <= end && capacity - count >= 128; i += 128) {
        __m512i groupsA;
        __m512i groupsB;
        const std::uint64_t hitsA = Filter64(loaded, data + i, groupsA);
        const std::uint64_t hitsB = Filter64(loaded, data + i + 64, groupsB);
        if ((hitsA | hitsB) == 0) {
            continue;
        }
        count += Collect(hitsA, groupsA, i, out + count);
        count += Collect(hitsB, groupsB, i + 64, out + count);
    }
    next = i;
    return count;
}

#else

std::size_t FilterAvx512(const TFilterTables&, const std::uint8_t*, std::size_t begin, std::size_t,
                         TCandidate*, std::size_t, std::size_t& next) {
    next = begin;
    return 0;
}

#endif
