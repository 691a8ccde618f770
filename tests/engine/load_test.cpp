/*
 * Loads signature files of every shape a loader must cope with: whole, cut short, missing,
 * malformed, slow to arrive and endless. Most tests write a file into a temporary folder, call
 * LoadSignatures and look at SignatureTable and SignatureCount, which belong to the whole process.
 * The fixture therefore frees the table after each test. SignaturesFromBytes is tested separately,
 * because it returns a value and leaves the process's table alone.
 */
#include "bcs_scan.h"
#include "engine_fixture.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>

#include <chrono>
#include <thread>
#endif

namespace {

class LoadSignaturesTest : public ::testing::Test {
  protected:
    // Runs also after a failed ASSERT, so a table left loaded by one test cannot reach the next.
    void TearDown() override { FreeSignatures(); }
    TTempFolder folder_;
};

// Makes distinct names and valid patterns: number 1 is "Sig1" with "414211". The last pair runs
// from 10 to 99 and then repeats, so it has two digits, both valid hex.
std::vector<std::pair<std::string, std::string>> Numbered(int count) {
    std::vector<std::pair<std::string, std::string>> signatures;
    for (int i = 1; i <= count; ++i) {
        signatures.emplace_back("Sig" + std::to_string(i), "4142" + std::to_string(10 + i % 90));
    }
    return signatures;
}

// A partial first record is accepted as a file with no signatures, but a partial record after the
// header makes the load fail.
TEST_F(LoadSignaturesTest, OutcomeFollowsTheFileSize) {
    const TBytes three = SignatureFile(Numbered(2));  // header + 2 records
    TBytes threeAndTen = three;
    // Ten bytes more than whole records: the load has to fail although both signatures before them
    // are good.
    threeAndTen.resize(three.size() + 10, 0x20);
    TBytes headerAndTen = SignatureFile({});
    headerAndTen.resize(kRecordSize + 10);
    const struct {
        const char* name;
        TBytes bytes;
        bool loads;
        std::size_t count;
    } cases[] = {
        {"empty file", {}, true, 0},
        {"shorter than a record", TBytes(200, 0x41), true, 0},
        {"header only", SignatureFile({}), true, 0},
        {"header and two signatures", three, true, 2},
        {"three records and ten bytes", threeAndTen, false, 2},
        {"header and ten bytes", headerAndTen, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder_.Write("sf.dat", c.bytes);
        EXPECT_EQ(LoadSignatures(path), c.loads);
        EXPECT_EQ(SignatureTable != nullptr, c.loads);
        // The count is checked on failure too: with ten stray bytes it stays at 2, the records
        // read before the cut, although there is no table. A caller must go by the result or the
        // table, not by the count.
        EXPECT_EQ(SignatureCount, c.count);
        FreeSignatures();
        EXPECT_EQ(SignatureTable, nullptr);
    }
}

TEST_F(LoadSignaturesTest, MissingFileOrFolderGivesNoTable) {
    EXPECT_FALSE(LoadSignatures(folder_.Path() / "sf.dat"));
    EXPECT_EQ(SignatureTable, nullptr);
    // A folder given as the file must fail like a missing file, not load as an empty one.
    EXPECT_FALSE(LoadSignatures(folder_.Path()));
    EXPECT_EQ(SignatureTable, nullptr);
}

// Order matters beyond storage, since the earliest matching signature names the virus.
TEST_F(LoadSignaturesTest, EverySignatureRecordIsStoredInFileOrder) {
    const auto path = folder_.Write("sf.dat", SignatureFile(Numbered(60)));
    ASSERT_TRUE(LoadSignatures(path));
    EXPECT_EQ(SignatureCount, 60u);
    ASSERT_EQ(SignatureTable->Entries.size(), 60u);
    EXPECT_EQ(SignatureTable->Entries.front().VirusName, "Sig1");
    EXPECT_EQ(SignatureTable->Entries[49].VirusName, "Sig50");
    EXPECT_EQ(SignatureTable->Entries.back().VirusName, "Sig60");
}

TEST_F(LoadSignaturesTest, BadPairInAnyRecordThrowsAndLeavesNoTable) {
    auto signatures = Numbered(60);
    // Index 54 is the 55th signature and splits into "41", "42" and the bad "4G". The 54 good ones
    // before it must not be left behind as a partial table.
    signatures[54].second = "41424G";
    const auto path = folder_.Write("sf.dat", SignatureFile(signatures));
    EXPECT_THROW(LoadSignatures(path), EBadPatternPair);
    EXPECT_EQ(SignatureTable, nullptr);
    // The file was closed: it can be replaced at once.
    EXPECT_NO_THROW(folder_.Write("sf.dat", SignatureFile(Numbered(1))));
    // The error leaves nothing that hinders the next load.
    EXPECT_TRUE(LoadSignatures(path));
}

TEST_F(LoadSignaturesTest, HeaderIsNeverDecoded) {
    TBytes file = SignatureFile({{"Sig", "4142"}});
    file[66] = 'G' ^ kScrambleKey;  // a bad pair in the header's pattern text
    // With a length of 2, the G set above falls inside the header's pattern text. Decoding the
    // header would therefore raise EBadPatternPair and fail the test.
    file[65] = 2;
    EXPECT_TRUE(LoadSignatures(folder_.Write("sf.dat", file)));
    EXPECT_EQ(SignatureCount, 1u);
}

TEST_F(LoadSignaturesTest, ReadOnlyFileLoads) {
    const auto path = folder_.Write("sf.dat", SignatureFile(Numbered(3)));
    // Fails if the loader asks for write access when it opens the file.
    MakeReadOnly(path, true);
    EXPECT_TRUE(LoadSignatures(path));
    EXPECT_EQ(SignatureCount, 3u);
}

#ifdef _WIN32
TEST_F(LoadSignaturesTest, FileHeldByAnotherProgramThatAllowsReadersLoads) {
    const auto path = folder_.Write("sf.dat", SignatureFile(Numbered(3)));
    // Keeps the file open during the load, and the check on Holding makes sure that the test
    // really has this conflict.
    const TFileHolder holder(path, true);
    ASSERT_TRUE(holder.Holding());
    EXPECT_TRUE(LoadSignatures(path));
}
#endif

TEST_F(LoadSignaturesTest, NewLoadReplacesTheOldTable) {
    ASSERT_TRUE(LoadSignatures(folder_.Write("a.dat", SignatureFile(Numbered(5)))));
    ASSERT_TRUE(LoadSignatures(folder_.Write("b.dat", SignatureFile({{"Only", "4142"}}))));
    // One and not six: the second load replaces the entries and does not add to them.
    EXPECT_EQ(SignatureCount, 1u);
    ASSERT_EQ(SignatureTable->Entries.size(), 1u);
    EXPECT_EQ(SignatureTable->Entries[0].VirusName, "Only");
}

// Signatures are a value built from a file's bytes: two live side by side, each
// answering with its own entries through a match stream, and neither is the process's
// table; bytes that a load refuses give none, and say why.
TEST(SignaturesFromBytes, EachValueAnswersWithItsOwnSignatures) {
    TBytes cut = SignatureFile({{"Alpha", "41424344"}});
    cut.pop_back();
    const struct {
        const char* name;
        TBytes bytes;
        TLoadFailure failure;
        std::size_t count;
        const char* found;  // in "..ABCD..EFGH.."
    } cases[] = {
        {"one signature", SignatureFile({{"Alpha", "41424344"}}), TLoadFailure::None, 1, "Alpha"},
        {"file order decides", SignatureFile({{"Beta", "45464748"}, {"Alpha", "41424344"}}),
         TLoadFailure::None, 2, "Beta"},
        {"none", SignatureFile({}), TLoadFailure::None, 0, ""},
        {"a record cut short", cut, TLoadFailure::CutRecord, 0, nullptr},
    };
    // The values are collected first and used after the loop, so they exist side by side when each
    // is asked to match.
    std::vector<std::pair<const char*, TSignatures>> values;  // what each finds, and its signatures
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value that no row expects, so a row with None shows that the call wrote its
        // result.
        TLoadFailure failure = TLoadFailure::Open;
        std::optional<TSignatures> signatures = SignaturesFromBytes(c.bytes, failure);
        EXPECT_EQ(failure, c.failure);
        // A null name marks bytes that must be refused, while an empty name marks good bytes whose
        // signatures find nothing.
        ASSERT_EQ(signatures.has_value(), c.found != nullptr);
        if (signatures) {
            EXPECT_EQ(signatures->Entries.size(), c.count);
            values.emplace_back(c.found, std::move(*signatures));
        }
    }
    EXPECT_EQ(SignatureTable, nullptr);
    // Both patterns occur here, ABCD first. The row that lists Beta before Alpha must still answer
    // Beta, so the position in the data does not decide.
    const TBytes data = BytesOf("..ABCD..EFGH..");
    // One buffer serves every stream in turn, so the data is copied in again for each one.
    std::vector<std::uint8_t> buffer(kMinFileBufferSize);
    for (const auto& [found, signatures] : values) {
        SCOPED_TRACE(found);
        TMatchStream stream(signatures, buffer);
        // The bytes go where Block points before Match is told how many there are.
        std::copy(data.begin(), data.end(), stream.Block());
        stream.Match(data.size());
        // Starts as a hit with a leftover name, so Report has to overwrite both fields even when
        // nothing matched.
        TVirusInfo info{true, "stale"};
        stream.Report(info);
        EXPECT_EQ(info.VirusName, found);
        EXPECT_EQ(info.Found, *found != '\0');
    }
}

#ifndef _WIN32
// A pipe gives its bytes when its writer sends them: the load waits for them all.
TEST_F(LoadSignaturesTest, SignatureFileReadFromAPipeThatIsSlowToWrite) {
    const TBytes file = SignatureFile(Numbered(3));
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::thread writer([&] {
        // Pieces of 100 bytes are shorter than a record, so a read can return part of one. The
        // loader must not take that for a cut file.
        for (std::size_t at = 0; at < file.size(); at += 100) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const std::size_t size = std::min<std::size_t>(100, file.size() - at);
            EXPECT_EQ(write(ends[1], file.data() + at, size), static_cast<ssize_t>(size));
        }
        // The reader sees the end of the file only when the write end is closed; without this the
        // load would wait forever.
        close(ends[1]);
    });
    TLoadFailure failure = TLoadFailure::None;
    // The path names the read end already open in this process, so the loader opens it like an
    // ordinary file.
    const bool loaded = LoadSignatures("/dev/fd/" + std::to_string(ends[0]), failure);
    // Joined before the read end is closed, since writing to a pipe without a reader would raise
    // SIGPIPE.
    writer.join();
    close(ends[0]);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(failure, TLoadFailure::None);
    EXPECT_EQ(SignatureCount, 3u);
}

// Zero bytes decode as empty names and patterns, with no bad pair to stop at, and the source has
// no end. Only the bound on the number of records can end this load.
TEST_F(LoadSignaturesTest, EndlessSourceStopsPastTheRecordBound) {
    TLoadFailure failure = TLoadFailure::None;
    EXPECT_FALSE(LoadSignatures("/dev/zero", failure));
    EXPECT_EQ(failure, TLoadFailure::TooManyRecords);
    EXPECT_EQ(SignatureTable, nullptr);
}
#endif

}  // namespace
