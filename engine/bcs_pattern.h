#pragma once
// One signature's pattern compiled for matching: position j of a file window
// matches when (byte & Mask[j]) == Value[j]; a wildcard has mask and value 0.

#include "bcs_format.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

struct TCompiledPattern {
    std::array<std::uint8_t, kMaxPatternLength> Value{};
    std::array<std::uint8_t, kMaxPatternLength> Mask{};
    std::size_t Length = 0;
};

TCompiledPattern CompilePattern(const TSignatureEntry& entry);

// True when the pattern matches at `window`, which must hold pattern.Length bytes.
inline bool MatchesAt(const TCompiledPattern& pattern, const std::uint8_t* window) {
    for (std::size_t j = 0; j < pattern.Length; ++j) {
        if ((window[j] & pattern.Mask[j]) != pattern.Value[j]) {
            return false;
        }
    }
    return true;
}

// The first offset (from 0) where the pattern occurs in `data`, or data.size()
// when it does not; an empty pattern never occurs.
std::size_t FindCompiled(std::span<const std::uint8_t> data, const TCompiledPattern& pattern);
