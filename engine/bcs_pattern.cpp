/*
 * Turns a decoded signature into value and mask bytes, and searches data for it by trying each
 * start in turn.
 */
#include "bcs_pattern.h"

#include "bcs_scan.h"

TCompiledPattern CompilePattern(const TSignatureEntry& entry) {
    TCompiledPattern pattern;
    pattern.Length = entry.PatternLength;
    for (std::size_t j = 0; j < pattern.Length; ++j) {
        // The text must be asked again, because PatternBytes holds 0 both for a wildcard and for a
        // literal 00.
        const bool wildcard = IsWildcardPair(entry.PatternText[2 * j], entry.PatternText[2 * j + 1]);
        pattern.Mask[j] = wildcard ? 0x00 : 0xFF;
        pattern.Value[j] = wildcard ? 0x00 : entry.PatternBytes[j];
    }
    return pattern;
}

std::size_t FindCompiled(std::span<const std::uint8_t> data, const TCompiledPattern& pattern) {
    const std::size_t m = pattern.Length;
    // The data's size means not found, also for an empty pattern.
    if (m == 0 || m > data.size()) {
        return data.size();
    }
    for (std::size_t start = 0; start + m <= data.size(); ++start) {
        if (MatchesAt(pattern, data.data() + start)) {
            return start;
        }
    }
    return data.size();
}

std::size_t FindPattern(std::span<const std::uint8_t> data, const TSignatureEntry& entry) {
    const std::size_t offset = FindCompiled(data, CompilePattern(entry));
    // Positions count from 1 here, leaving 0 for not found: a match at the first byte gives 1.
    return offset == data.size() ? 0 : offset + 1;
}
