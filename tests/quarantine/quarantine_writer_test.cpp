/*
 * Tests writing a scrambled quarantine copy and restoring it, with memory in place of files.
 * TQuarantineWriter scrambles what it is given into a sink, and Finish returns the size and hash
 * of the original. Restore needs those and the same salt to turn the copy back and to refuse one
 * that differs. The sink and the source here can be told to fail at a chosen point, so that faults
 * of reading, writing and flushing are reached too.
 */
#include "quarantine_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

const TSalt kSalt = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11, 12, 13, 14, 15, 16};

// Keeps what it is given; refuses any write once it holds `room` bytes, and its flush
// when told to.
class TMemorySink : public TByteSink {
  public:
    explicit TMemorySink(std::size_t room = SIZE_MAX, bool flushes = true) : room_(room), flushes_(flushes) {}
    bool Write(std::span<const std::uint8_t> bytes) override {
        // Takes as much as still fits and reports failure if that is not all, like a disk that
        // fills up in the middle of a write. With room for 4096, a second write of 3000 leaves
        // 1096 bytes behind and returns false. The subtraction cannot wrap, as the size never
        // passes room_.
        const std::size_t taken = std::min(bytes.size(), room_ - Bytes.size());
        Bytes.insert(Bytes.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(taken));
        return taken == bytes.size();
    }
    bool Flush() override {
        ++Flushes;
        return flushes_;
    }
    TBytes Bytes;
    int Flushes = 0;

  private:
    std::size_t room_;
    bool flushes_;
};

// Gives its bytes in pieces of a changing size; fails once it has given `failAfter`.
class TMemorySource : public TByteSource {
  public:
    explicit TMemorySource(TBytes bytes, std::size_t failAfter = SIZE_MAX)
        : bytes_(std::move(bytes)), failAfter_(failAfter) {}
    std::optional<std::size_t> Read(std::span<std::uint8_t> into) override {
        // Checked before a piece is given, so the piece that crosses failAfter_ still arrives and
        // the next call fails.
        if (at_ >= failAfter_) {
            return std::nullopt;
        }
        // The size follows from the position: 1 byte at 0, then 2 at 1, 4 at 3, 8 at 7. The reader
        // thus gets pieces shorter than it asked for. At the end the count is 0, which differs
        // from the nullopt of a failure.
        const std::size_t count = std::min({into.size(), bytes_.size() - at_, std::size_t{1} + at_ % 1009});
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), count, into.begin());
        at_ += count;
        return count;
    }

  private:
    TBytes bytes_;
    std::size_t failAfter_;
    std::size_t at_ = 0;
};

TBytes Original(std::size_t size) {
    // Seeded with the size, so the same size gives the same bytes on each run and a failure can be
    // repeated.
    std::mt19937 random(static_cast<unsigned>(size));
    TBytes bytes(size);
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

// The copy of `original` written in blocks of the sizes given, over and over.
TBytes Kept(const TBytes& original, const std::vector<std::size_t>& blockSizes, TKeptBytes& kept) {
    TMemorySink sink;
    TQuarantineWriter writer(sink, kSalt);
    // Goes through the block sizes in turn: 1, 31, 32, 33 start blocks at offsets 0, 1, 32, 64 and
    // 97. An empty original is never written at all, and Finish must still succeed and flush once.
    for (std::size_t from = 0, i = 0; from < original.size(); ++i) {
        const std::size_t count = std::min(original.size() - from, blockSizes[i % blockSizes.size()]);
        EXPECT_TRUE(writer.Write(std::span(original).subspan(from, count)));
        from += count;
    }
    const auto finished = writer.Finish();
    EXPECT_TRUE(finished.has_value());
    EXPECT_EQ(sink.Flushes, 1);
    // After a failed Finish this gives an empty result, so the test goes on to its own checks and
    // does not read an optional that holds nothing.
    kept = finished.value_or(TKeptBytes{});
    return sink.Bytes;
}

TEST(QuarantineWriter, TheCopyIsScrambledAndComesBackWhole) {
    const struct {
        std::size_t size;
        std::vector<std::size_t> blocks;
    } cases[] = {
        {0, {1}},           {1, {1}},
        {68, {68}},         {5000, {1, 31, 32, 33}},
        {200'000, {65536}}, {200'000, {4095, 4097, 17}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const TBytes original = Original(c.size);
        TKeptBytes kept;
        const TBytes copy = Kept(original, c.blocks, kept);
        EXPECT_EQ(kept.Size, c.size);
        EXPECT_EQ(kept.Sha256, Sha256(original));
        ASSERT_EQ(copy.size(), original.size());
        TBytes scrambled = original;
        // Scrambles the whole original in one call from offset 0. The copy written in blocks must
        // equal it, so the writer has to carry its offset from block to block.
        Scramble(kSalt, 0, scrambled);
        EXPECT_EQ(copy, scrambled);

        TMemorySource source(copy);
        TMemorySink restored;
        EXPECT_EQ(Restore(source, kSalt, kept, restored), TRestoreFault::None);
        EXPECT_EQ(restored.Bytes, original);
        EXPECT_EQ(restored.Flushes, 1);
    }
}

TEST(QuarantineWriter, ASinkThatFailsMidwayIsSaidAndNothingClaimsTheCopyWhole) {
    const TBytes original = Original(20'000);
    for (const std::size_t room : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{12'345}}) {
        SCOPED_TRACE(room);
        TMemorySink sink(room);
        TQuarantineWriter writer(sink, kSalt);
        bool written = true;
        // All the rooms are smaller than the 20,000 bytes, so some write must fail before the
        // original runs out.
        for (std::size_t from = 0; from < original.size(); from += 3000) {
            written = writer.Write(
                std::span(original).subspan(from, std::min<std::size_t>(3000, original.size() - from)));
            if (!written) {
                break;
            }
        }
        EXPECT_FALSE(written);
        EXPECT_FALSE(writer.Write(std::span(original).first(1)));  // and it stays failed
        EXPECT_FALSE(writer.Finish().has_value());
    }
    // Here all bytes are taken and just the flush fails. Finish must still return nothing, as
    // bytes that were not flushed may not last.
    TMemorySink unflushed(SIZE_MAX, false);
    TQuarantineWriter writer(unflushed, kSalt);
    EXPECT_TRUE(writer.Write(original));
    EXPECT_FALSE(writer.Finish().has_value());
}

// A file past the largest size a copy is kept of is refused before a byte past it is
// written, whatever the pieces it comes in; one of exactly that size is kept.
TEST(QuarantineWriter, AFileLargerThanACopyIsKeptOfIsRefusedAsSuch) {
    const TBytes original = Original(10'000);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{999}, std::size_t{10'000}}) {
        SCOPED_TRACE(piece);
        TMemorySink sink;
        // The third argument lowers the limit to one byte less than the original, so the test
        // needs no file of the real limit's size.
        TQuarantineWriter writer(sink, kSalt, 9'999);
        bool written = true;
        for (std::size_t from = 0; written && from < original.size(); from += piece) {
            written =
                writer.Write(std::span(original).subspan(from, std::min(piece, original.size() - from)));
        }
        EXPECT_FALSE(written);
        EXPECT_TRUE(writer.TooLarge());
        // An upper bound and not an exact size: in pieces of 999, ten fit and make 9990 bytes, and
        // the eleventh would pass the limit. A single piece of 10,000 does so at once.
        EXPECT_LE(sink.Bytes.size(), 9'999u);
        EXPECT_FALSE(writer.Finish().has_value());
    }
    TMemorySink sink;
    TQuarantineWriter exact(sink, kSalt, 10'000);
    EXPECT_TRUE(exact.Write(original));
    EXPECT_FALSE(exact.TooLarge());
    EXPECT_TRUE(exact.Finish().has_value());
    EXPECT_EQ(kMaxCopySize, std::uint64_t{1} << 30);
}

TEST(QuarantineWriter, ARestoreRefusesACopyThatIsNotTheOneKept) {
    const TBytes original = Original(10'000);
    TKeptBytes kept;
    const TBytes copy = Kept(original, {777}, kept);

    TBytes flipped = copy;
    // Leaves the size as it was, so nothing but the hash can show the change.
    flipped[5000] ^= 0x01;
    const TBytes cut(copy.begin(), copy.end() - 1);
    TBytes longer = copy;
    longer.push_back(0);
    const struct {
        const char* name;
        TBytes copy;
        // SIZE_MAX here and for the room means no failure, so each row has one thing wrong.
        std::size_t sourceFailsAfter;
        std::size_t sinkRoom;
        bool sinkFlushes;
        TRestoreFault fault;
    } cases[] = {
        {"one bit changed", flipped, SIZE_MAX, SIZE_MAX, true, TRestoreFault::Hash},
        {"a byte short", cut, SIZE_MAX, SIZE_MAX, true, TRestoreFault::Size},
        {"a byte more", longer, SIZE_MAX, SIZE_MAX, true, TRestoreFault::Size},
        {"nothing", {}, SIZE_MAX, SIZE_MAX, true, TRestoreFault::Size},
        {"the read fails", copy, 6000, SIZE_MAX, true, TRestoreFault::Read},
        {"the target fills up", copy, SIZE_MAX, 4000, true, TRestoreFault::Write},
        {"the target cannot be flushed", copy, SIZE_MAX, SIZE_MAX, false, TRestoreFault::Write},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMemorySource source(c.copy, c.sourceFailsAfter);
        TMemorySink sink(c.sinkRoom, c.sinkFlushes);
        EXPECT_EQ(Restore(source, kSalt, kept, sink), c.fault);
    }
    TSalt salt = kSalt;
    // One bit in the salt's last byte. The copy and its size are right, but it unscrambles to
    // other bytes, which the hash shows.
    salt[15] ^= 1;
    TMemorySource source(copy);
    TMemorySink sink;
    EXPECT_EQ(Restore(source, salt, kept, sink), TRestoreFault::Hash);
}

TEST(QuarantineWriter, TheReaderStopsAtTheRecordsSizeWithoutReadingOn) {
    const TBytes original = Original(3000);
    TKeptBytes kept;
    TBytes copy = Kept(original, {3000}, kept);
    // Adds zeros, for 5,003,000 bytes where the record says 3000.
    copy.resize(copy.size() + 5'000'000);  // a copy someone made far longer
    TMemorySource source(copy);
    TQuarantineReader reader(source, kSalt, kept);
    TBytes block(65536);
    std::uint64_t given = 0;
    // The condition asks whether there is a count, not whether it is above 0. A count of 0 would
    // enter the loop, hence the check that stops the test there.
    while (const auto count = reader.Read(block)) {
        ASSERT_NE(*count, 0u);
        given += *count;
    }
    EXPECT_LE(given, kept.Size);
    EXPECT_EQ(reader.Finish(), TRestoreFault::Size);
    // The refusal lasts: after Finish has named the fault, a further Read gives nothing more.
    EXPECT_FALSE(reader.Read(block).has_value());
}

}  // namespace
