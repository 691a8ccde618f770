#include "bcs_search.h"

#include <algorithm>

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
    int rarity = ByteRarity(byte);
    for (const std::uint8_t high : {0x40, 0x80, 0xC0}) {
        rarity = std::min(rarity, ByteRarity(static_cast<std::uint8_t>(byte ^ high)));
    }
    return rarity;
}

struct TAnchorChoice {
    std::uint32_t Offset = 0;
    std::size_t Literals = 0;
};

// The window of kAnchorWidth pattern positions with the rarest literal bytes.
TAnchorChoice ChooseAnchor(const TCompiledPattern& pattern) {
    TAnchorChoice best;
    int bestScore = -1;
    const std::size_t lastStart = pattern.Length > kAnchorWidth ? pattern.Length - kAnchorWidth : 0;
    for (std::size_t start = 0; start <= lastStart; ++start) {
        int score = 0;
        std::size_t literals = 0;
        for (std::size_t k = 0; k < kAnchorWidth && start + k < pattern.Length; ++k) {
            if (pattern.Mask[start + k] != 0) {
                score += Rarity(pattern.Value[start + k]);
                ++literals;
            }
        }
        if (score > bestScore) {
            bestScore = score;
            best = {static_cast<std::uint32_t>(start), literals};
        }
    }
    return best;
}

constexpr std::size_t kMinLiterals = 2;
constexpr int kAnyByte = 256;  // an anchor position that is a wildcard, or past the pattern
constexpr std::size_t kCandidateCapacity = 256;

}  // namespace

TPatternSearch::TPatternSearch(const std::vector<TSignatureEntry>& entries) : fastest_(FastestKernel()) {
    std::vector<TAnchored> anchored;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        patterns_.push_back(CompilePattern(entries[i]));
        const TCompiledPattern& pattern = patterns_.back();
        if (pattern.Length == 0) {
            continue;  // an empty pattern never matches
        }
        const TAnchorChoice anchor = ChooseAnchor(pattern);
        if (anchor.Literals < kMinLiterals) {
            unanchored_.push_back(static_cast<std::uint32_t>(i));
        } else {
            anchored.push_back({static_cast<std::uint32_t>(i), anchor.Offset});
        }
    }
    PlaceInGroups(std::move(anchored));
}

// Signatures with alike anchors share a group, so that the union of bytes each
// group accepts stays small; each group then lists its members in index order.
void TPatternSearch::PlaceInGroups(std::vector<TAnchored> anchored) {
    const auto anchorBytes = [this](const TAnchored& a) {
        const TCompiledPattern& p = patterns_[a.Index];
        std::array<int, kAnchorWidth> bytes{};
        for (std::size_t k = 0; k < kAnchorWidth; ++k) {
            const std::size_t j = a.Offset + k;
            bytes[k] = (j < p.Length && p.Mask[j] != 0) ? p.Value[j] : kAnyByte;
        }
        return bytes;
    };
    std::stable_sort(anchored.begin(), anchored.end(),
                     [&](const TAnchored& a, const TAnchored& b) { return anchorBytes(a) < anchorBytes(b); });

    for (std::size_t n = 0; n < anchored.size(); ++n) {
        const std::size_t group = n * kGroupCount / anchored.size();
        const auto bit = static_cast<std::uint8_t>(1u << group);
        const std::array<int, kAnchorWidth> bytes = anchorBytes(anchored[n]);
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
        groups_[group].push_back(anchored[n]);
    }
    for (auto& members : groups_) {
        std::sort(members.begin(), members.end(),
                  [](const TAnchored& a, const TAnchored& b) { return a.Index < b.Index; });
    }
}

void TPatternSearch::VerifyCandidate(std::span<const std::uint8_t> data, const TCandidate& candidate,
                                     std::size_t& best) const {
    // The vector kernels let more through than the exact byte tables do.
    const std::uint8_t groups = candidate.Groups & GroupsAt(data, candidate.Position);
    for (std::size_t group = 0; group < kGroupCount && groups != 0; ++group) {
        if ((groups & (1u << group)) == 0) {
            continue;
        }
        for (const TAnchored& member : groups_[group]) {
            if (member.Index >= best) {
                break;
            }
            const TCompiledPattern& pattern = patterns_[member.Index];
            if (candidate.Position < member.Offset) {
                continue;
            }
            const std::size_t start = candidate.Position - member.Offset;
            if (start + pattern.Length <= data.size() && MatchesAt(pattern, data.data() + start)) {
                best = member.Index;
                break;
            }
        }
    }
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

std::size_t TPatternSearch::FindFirst(std::span<const std::uint8_t> data, std::size_t limit,
                                      TKernel ceiling) const {
    std::size_t best = std::min(limit, patterns_.size());
    for (const std::uint32_t index : unanchored_) {
        if (index < best && FindCompiled(data, patterns_[index]) != data.size()) {
            best = index;
        }
    }
    const TKernel kernel = std::min(ceiling, fastest_);
    const TFilterKernel vector = kernel == TKernel::Portable ? nullptr : KernelFunction(kernel);
    const std::size_t end = data.size() >= kAnchorWidth ? data.size() - (kAnchorWidth - 1) : 0;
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
            VerifyCandidate(data, candidates[c], best);
        }
        position = next;
    }
    for (position = end; position < data.size() && best > 0; ++position) {
        VerifyCandidate(data, {static_cast<std::uint32_t>(position), 0xFF}, best);
    }
    return best == patterns_.size() ? limit : best;
}
