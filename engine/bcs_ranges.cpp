#include "bcs_ranges.h"

#include <algorithm>
#include <array>

namespace {

// Reads from the file's position until its end, or `length` bytes; false on a failed
// read. `ended` tells whether the file ended first.
bool ReadAndMatch(TRangedFile& file, TMatchStream& stream, std::uint64_t length, std::size_t blockSize,
                  bool& ended) {
    const std::size_t size = std::min(blockSize, stream.Room());
    while (length > 0) {
        std::size_t got = 0;
        if (file.Read(stream.Block(), static_cast<std::size_t>(std::min<std::uint64_t>(length, size)), got) !=
            0) {
            return false;
        }
        if (got == 0) {
            ended = true;
            return true;
        }
        stream.Match(got);
        length -= got;
    }
    return true;
}

// A sparse file from `at` to `size`: its data ranges read, the gaps between them matched
// as zeros. `at` ends where the system's answers stopped (`size` when they covered it
// all); `ended` tells whether the file ended before a range that was said to hold data.
bool MatchRanges(TRangedFile& file, TMatchStream& stream, std::size_t blockSize, std::uint64_t& at,
                 std::uint64_t size, bool& ended) {
    std::array<TDataRange, kDataRangesAsked> ranges;
    while (at < size) {
        const std::optional<std::size_t> count = file.DataRanges(at, size, ranges);
        if (!count || *count > ranges.size()) {
            return true;
        }
        if (*count == 0) {
            stream.MatchZeros(size - at);
            at = size;
            return true;
        }
        const std::uint64_t asked = at;
        for (const TDataRange& range : std::span(ranges).first(*count)) {
            const std::uint64_t start = std::max(range.Start, at);
            if (start >= size) {
                break;
            }
            const std::uint64_t end =
                range.Start + std::min(range.Length, size - range.Start);  // never past the size
            if (end <= start) {
                continue;
            }
            stream.MatchZeros(start - at);
            if (!file.SeekTo(start) || !ReadAndMatch(file, stream, end - start, blockSize, ended)) {
                return false;
            }
            at = end;
            if (ended) {
                return true;
            }
        }
        if (at == asked) {
            return true;  // an answer that leads nowhere: read on from here
        }
    }
    return true;
}

}  // namespace

bool MatchFile(TRangedFile& file, TMatchStream& stream, std::size_t blockSize) {
    std::uint64_t at = 0;
    std::uint64_t size = 0;
    bool ended = false;
    if (file.Sparse(at, size)) {
        if (!MatchRanges(file, stream, blockSize, at, size, ended)) {
            return false;
        }
        // What the answers did not cover is read, and so is what the file grew by.
        if (!ended && !file.SeekTo(at)) {
            return false;
        }
    }
    return ended || ReadAndMatch(file, stream, UINT64_MAX, blockSize, ended);
}
