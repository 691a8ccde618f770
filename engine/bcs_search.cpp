#include "bcs_search.h"

#include <algorithm>

namespace {

constexpr std::size_t kMinLiterals = 2;
constexpr int kAnyByte = 256;  // an anchor position that is a wildcard, or past the pattern
constexpr std::size_t kCandidateCapacity = 256;
// Past this share of windows let through by the byte tables (on random bytes),
// checking their candidates costs more than the word bitmap's one pass.
constexpr double kTablePassLimit = 1.0 / 64;

std::array<int, kAnchorWidth> AnchorBytes(const TAnchor& anchor) {
    std::array<int, kAnchorWidth> bytes{};
    for (std::size_t k = 0; k < kAnchorWidth; ++k) {
        const bool literal = ((anchor.Mask >> (8 * k)) & 0xFF) != 0;
        bytes[k] = literal ? static_cast<int>((anchor.Key >> (8 * k)) & 0xFF) : kAnyByte;
    }
    return bytes;
}

}  // namespace

TPatternSearch::TPatternSearch(const std::vector<TSignatureEntry>& entries) : fastest_(FastestKernel()) {
    std::vector<TAnchor> anchors;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        patterns_.push_back(CompilePattern(entries[i]));
        const TCompiledPattern& pattern = patterns_.back();
        if (pattern.Length == 0) {
            continue;  // an empty pattern never matches
        }
        const TAnchor anchor = ChooseAnchor(pattern, static_cast<std::uint32_t>(i));
        if (anchor.Literals < kMinLiterals) {
            unanchored_.push_back(static_cast<std::uint32_t>(i));
        } else {
            anchors.push_back(anchor);
        }
    }
    index_ = TAnchorIndex(anchors);
    tableShapes_ = index_.ShapeCount();
    BuildTables(anchors);
    if (TablePassRate() > kTablePassLimit && index_.ShapeMask(0) == kFullMask) {
        // Too many signatures for the tables: the full anchors take the word bitmap,
        // and the tables keep the few others, where they stay narrow.
        std::vector<TAnchor> full;
        std::vector<TAnchor> rest;
        for (const TAnchor& anchor : anchors) {
            (anchor.Mask == kFullMask ? full : rest).push_back(anchor);
        }
        wordBitmap_ = TWordBitmap(full);
        tables_ = {};
        tableFirst_ = 1;
        BuildTables(std::move(rest));
    }
}

// Signatures with alike anchors share a group, so that the union of bytes each
// group accepts stays small: the same wildcard positions first (a wildcard opens
// its position to every byte), then the same bytes.
void TPatternSearch::BuildTables(std::vector<TAnchor> anchors) {
    std::stable_sort(anchors.begin(), anchors.end(), [](const TAnchor& a, const TAnchor& b) {
        return a.Mask != b.Mask ? a.Mask > b.Mask : AnchorBytes(a) < AnchorBytes(b);
    });
    for (std::size_t n = 0; n < anchors.size(); ++n) {
        const auto bit = static_cast<std::uint8_t>(1u << (n * kGroupCount / anchors.size()));
        const std::array<int, kAnchorWidth> bytes = AnchorBytes(anchors[n]);
        for (std::size_t k = 0; k < kAnchorWidth; ++k) {
            for (int value = 0; value < 256; ++value) {
                if (bytes[k] == kAnyByte || bytes[k] == value) {
                    tables_.Byte[k][value] |= bit;
                    tables_.LowSix[k][value & 0x3F] |= bit;
                    tables_.LowNibble[k][value & 0x0F] |= bit;
                    tables_.HighNibble[k][value >> 4] |= bit;
                }
            }
        }
    }
}

// The share of windows of random bytes that the exact byte tables let through, at
// most: the sum over groups of the product of each position's accepted share.
double TPatternSearch::TablePassRate() const {
    double rate = 0;
    for (std::size_t group = 0; group < kGroupCount; ++group) {
        double product = 1;
        for (std::size_t k = 0; k < kAnchorWidth; ++k) {
            int accepted = 0;
            for (const std::uint8_t groups : tables_.Byte[k]) {
                accepted += (groups >> group) & 1;
            }
            product *= accepted / 256.0;
        }
        rate += product;
    }
    return rate;
}

// The groups a window start passes for by the exact byte tables; bytes past
// the end count as accepted (the exact check then rules out what does not fit).
std::uint8_t TPatternSearch::GroupsAt(std::span<const std::uint8_t> data, std::size_t position) const {
    std::uint8_t groups = 0xFF;
    for (std::size_t k = 0; k < kAnchorWidth && position + k < data.size(); ++k) {
        groups &= tables_.Byte[k][data[position + k]];
    }
    return groups;
}

void TPatternSearch::RunTables(std::span<const std::uint8_t> data, std::size_t end, TKernel ceiling,
                               std::size_t& best) const {
    const TKernel kernel = std::min(ceiling, fastest_);
    const TFilterKernel vector = kernel == TKernel::Portable ? nullptr : KernelFunction(kernel);
    TCandidate candidates[kCandidateCapacity];
    std::size_t position = 0;
    while (position < end && best > 0) {
        std::size_t next = position;
        std::size_t count = 0;
        if (vector != nullptr) {
            count = vector(tables_, data.data(), position, end, candidates, kCandidateCapacity, next);
        }
        if (next == position) {
            count = FilterPortable(tables_, data.data(), position, end, candidates, kCandidateCapacity, next);
        }
        for (std::size_t c = 0; c < count && best > 0; ++c) {
            // The vector kernels let more through than the exact byte tables do.
            if ((candidates[c].Groups & GroupsAt(data, candidates[c].Position)) != 0) {
                index_.Verify(patterns_, data, candidates[c].Position, tableFirst_, tableShapes_, best);
            }
        }
        position = next;
    }
}

void TPatternSearch::RunWords(std::span<const std::uint8_t> data, std::size_t end, std::size_t& best) const {
    TCandidate candidates[kCandidateCapacity];
    std::size_t position = 0;
    while (position < end && best > 0) {
        std::size_t next = position;
        const std::size_t count =
            FilterWords(wordBitmap_, data.data(), position, end, candidates, kCandidateCapacity, next);
        for (std::size_t c = 0; c < count && best > 0; ++c) {
            index_.Verify(patterns_, data, candidates[c].Position, 0, 1, best);
        }
        position = next;
    }
}

std::size_t TPatternSearch::FindFirst(std::span<const std::uint8_t> data, std::size_t limit,
                                      TKernel ceiling) const {
    std::size_t best = std::min(limit, patterns_.size());
    for (const std::uint32_t index : unanchored_) {
        if (index < best && FindCompiled(data, patterns_[index]) != data.size()) {
            best = index;
        }
    }
    const std::size_t end = data.size() >= kAnchorWidth ? data.size() - (kAnchorWidth - 1) : 0;
    if (UsesWordFilter()) {
        RunWords(data, end, best);
    }
    if (tableFirst_ < tableShapes_) {
        RunTables(data, end, ceiling, best);
    }
    // The last starts, whose four bytes are not all there.
    for (std::size_t position = end; position < data.size() && best > 0; ++position) {
        index_.Verify(patterns_, data, position, 0, index_.ShapeCount(), best);
    }
    return best == patterns_.size() ? limit : best;
}
