/*
 * Tests window starts one by one against the byte tables, and chooses between this plain loop and
 * the vector kernels by what the processor supports.
 */
#include "bcs_search.h"

// A start passes when at least one group bit survives all four lookups. The loop reads data[i +
// 3], so three bytes past the last start must be readable. When out fills up, next is the first
// untested start, from which a further call can go on.
std::size_t FilterPortable(const TFilterTables& tables, const std::uint8_t* data, std::size_t begin,
                           std::size_t end, TCandidate* out, std::size_t capacity, std::size_t& next) {
    std::size_t count = 0;
    std::size_t i = begin;
    for (; i < end && count < capacity; ++i) {
        const std::uint8_t groups = tables.Byte[0][data[i]] & tables.Byte[1][data[i + 1]] &
                                    tables.Byte[2][data[i + 2]] & tables.Byte[3][data[i + 3]];
        if (groups != 0) {
            out[count++] = {static_cast<std::uint32_t>(i), groups};
        }
    }
    next = i;
    return count;
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
TKernel FastestKernel() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi")) {
        return TKernel::Avx512;
    }
    return __builtin_cpu_supports("avx2") ? TKernel::Avx2 : TKernel::Portable;
}
#else
TKernel FastestKernel() {
    return TKernel::Portable;
}
#endif

TFilterKernel KernelFunction(TKernel kernel) {
    switch (kernel) {
        case TKernel::Avx512:
            return FilterAvx512;
        case TKernel::Avx2:
            return FilterAvx2;
        case TKernel::Portable:
            break;
    }
    return FilterPortable;
}
