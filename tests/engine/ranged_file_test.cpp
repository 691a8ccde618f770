// A sparse file is read by the data ranges the system gives (bcs_ranges.h): through a
// fake file whose ranges are given and which marks every byte read, only those ranges are
// read, the holes between them are matched as the zeros they hold, and where the system
// stops answering the rest of the file is read.

#include "bcs_ranges.h"
#include "bcs_scan.h"
#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// How a failed check names a range.
void PrintTo(const TDataRange& range, std::ostream* out) {
    *out << "[" << range.Start << ", +" << range.Length << ")";
}

namespace {

// A file held in memory, zeros save for its pieces, that says its data lies in `ranges`
// (when sparse) and marks each byte read. The system's answers end after `answers`
// queries: later ones fail.
class TFakeFile final : public TRangedFile {
  public:
    TFakeFile(std::size_t size, const std::vector<std::pair<std::size_t, std::string>>& pieces, bool sparse,
              std::vector<TDataRange> ranges, std::size_t answers)
        : bytes_(size, '\0'),
          read_(size, false),
          sparse_(sparse),
          ranges_(std::move(ranges)),
          answers_(answers) {
        for (const auto& [at, piece] : pieces) {
            std::copy(piece.begin(), piece.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }

    int Read(void* destination, std::size_t size, std::size_t& got) override {
        got = static_cast<std::size_t>(
            std::min<std::uint64_t>(size, bytes_.size() - std::min<std::uint64_t>(position_, bytes_.size())));
        std::memcpy(destination, bytes_.data() + position_, got);
        std::fill_n(read_.begin() + static_cast<std::ptrdiff_t>(position_), got, true);
        position_ += got;
        return 0;
    }
    bool Sparse(std::uint64_t& position, std::uint64_t& size) override {
        position = position_;
        size = bytes_.size();
        return sparse_;
    }
    // As Windows answers: the ranges that overlap the one asked about, cut to it.
    std::optional<std::size_t> DataRanges(std::uint64_t from, std::uint64_t end,
                                          std::span<TDataRange> ranges) override {
        if (answers_ == 0) {
            return std::nullopt;
        }
        --answers_;
        std::size_t count = 0;
        for (const TDataRange& range : ranges_) {
            const std::uint64_t start = std::max(range.Start, from);
            const std::uint64_t stop = std::min(range.Start + range.Length, end);
            if (start < stop && count < ranges.size()) {
                ranges[count++] = {start, stop - start};
            }
        }
        return count;
    }
    bool SeekTo(std::uint64_t at) override {
        position_ = at;
        return true;
    }

    // The bytes read, as ranges.
    std::vector<TDataRange> ReadRanges() const {
        std::vector<TDataRange> ranges;
        for (std::size_t i = 0; i < read_.size(); ++i) {
            if (read_[i] && (i == 0 || !read_[i - 1])) {
                ranges.push_back({i, 0});
            }
            if (read_[i]) {
                ++ranges.back().Length;
            }
        }
        return ranges;
    }

  private:
    std::string bytes_;
    std::vector<bool> read_;
    std::uint64_t position_ = 0;
    bool sparse_;
    std::vector<TDataRange> ranges_;
    std::size_t answers_;
};

class RangedFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto path =
            folder_.Write("sf.dat", SignatureFile({{"Needle", "4E??45444C45"},  // N?EDLE
                                                                                // "AB", six zeros, "CD"
                                                   {"Span", "41420000000000004344"}}));
        ASSERT_TRUE(LoadSignatures(path));
    }
    void TearDown() override { FreeSignatures(); }

    TTempFolder folder_;
};

constexpr std::size_t kAll = SIZE_MAX;  // every query answered

TEST_F(RangedFileTest, OnlyTheDataRangesAreReadAndTheHolesMatchAsZeros) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    // 200 ranges of 16 bytes, one every 4 KiB: more than one query gives.
    std::vector<TDataRange> many;
    for (std::uint64_t i = 0; i < 200; ++i) {
        many.push_back({i * 4096, 16});
    }
    struct Case {
        const char* name;
        std::size_t size;
        std::vector<std::pair<std::size_t, std::string>> pieces;
        bool sparse;
        std::vector<TDataRange> ranges;
        std::size_t answers;
        const char* virus;
        std::vector<TDataRange> read;
    };
    const Case cases[] = {
        {"a signature in data after a long hole",
         64 * kMiB,
         {{0, "head"}, {60 * kMiB + 100, "NxEDLE"}},
         true,
         {{0, 4096}, {60 * kMiB, 65536}},
         kAll,
         "Needle",
         {{0, 4096}, {60 * kMiB, 65536}}},
        {"a signature whose zeros are a hole between two ranges",
         3 * 4096,
         {{4096 - 2, "AB"}, {4096 + 6, "CD"}},
         true,
         {{0, 4096}, {4096 + 6, 4096}},
         kAll,
         "Span",
         {{0, 4096}, {4096 + 6, 4096}}},
        {"data, then a hole to the end",
         kMiB,
         {{10, "NxEDLE"}},
         true,
         {{0, 4096}},
         kAll,
         "Needle",
         {{0, 4096}}},
        {"a signature in the last of more ranges than one answer holds",
         200 * 4096,
         {{199 * 4096 + 4, "NxEDLE"}},
         true,
         many,
         kAll,
         "Needle",
         many},
        {"no answer: the whole file is read",
         2 * kMiB,
         {{kMiB, "NxEDLE"}},
         true,
         {{0, 16}},
         0,
         "Needle",
         {{0, 2 * kMiB}}},
        {"answers that stop: the rest is read from where they stopped",
         200 * 4096,
         {{150 * 4096 + 100, "NxEDLE"}},
         true,
         many,
         1,
         "Needle",
         [&] {
             std::vector<TDataRange> read(many.begin(), many.begin() + kDataRangesAsked);
             read.back().Length = 200 * 4096 - read.back().Start;
             return read;
         }()},
        {"a file not sparse is read whole",
         4 * 4096,
         {{3 * 4096, "NxEDLE"}},
         false,
         {{0, 16}},
         kAll,
         "Needle",
         {{0, 4 * 4096}}},
        {"nothing in the data", 8 * 4096, {{0, "clean"}}, true, {{0, 4096}}, kAll, "", {{0, 4096}}},
    };
    TFileBuffer buffer = AllocateFileBuffer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeFile file(c.size, c.pieces, c.sparse, c.ranges, c.answers);
        TMatchStream stream(LoadedSignatures(), buffer);
        ASSERT_TRUE(MatchFile(file, stream, kReadBlockSize));
        TVirusInfo info{false, "stale"};
        stream.Report(info);
        EXPECT_EQ(info.VirusName, c.virus);
        EXPECT_EQ(file.ReadRanges(), c.read);
    }
}

}  // namespace
