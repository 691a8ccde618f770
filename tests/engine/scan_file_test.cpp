/*
 * Scans real files, written to a temporary folder, against a small set of loaded signatures and
 * checks both the return value and the TVirusInfo it fills. The signatures are shared state: SetUp
 * loads them before a test body runs and TearDown frees them after it. Each scan borrows a buffer
 * from the caller, which the tests reuse from file to file. The cases cover small and unreadable
 * files, matches split between reads, buffer sizes at the lower limit, and files larger than the
 * buffer.
 */
#include "bcs_file.h"
#include "bcs_scan.h"
#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

class ScanFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto path = folder_.Write("sf.dat", SignatureFile({{"Needle", "4E??45444C45"},  // N?EDLE
                                                                 {"Tail", "5441494C"}}));     // TAIL
        ASSERT_TRUE(LoadSignatures(path));
    }
    void TearDown() override { FreeSignatures(); }

    TTempFolder folder_;
};

TEST_F(ScanFileTest, SmallFiles) {
    const struct {
        const char* name;
        TBytes bytes;
        bool found;
        const char* virus;
    } cases[] = {
        {"empty", {}, false, ""},
        {"shorter than every pattern", BytesOf("NE"), false, ""},
        {"clean", BytesOf("nothing to see here"), false, ""},
        {"infected", BytesOf("..NxEDLE.."), true, "Needle"},
        {"both: file order wins", BytesOf("TAIL NxEDLE"), true, "Needle"},
        {"second signature", BytesOf("..TAIL"), true, "Tail"},
    };
    // One buffer serves all the cases, so a result must rest on the bytes of the current file and
    // not on what an earlier one left behind.
    TFileBuffer buffer = AllocateFileBuffer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected answer, with a name no signature has, so a scan
        // that returns true without filling in both fields fails the check.
        TVirusInfo info{!c.found, "stale"};
        ASSERT_TRUE(ScanFile(folder_.Write("f.bin", c.bytes), buffer, info));
        EXPECT_EQ(info.Found, c.found);
        EXPECT_EQ(info.VirusName, c.virus);
    }
}

TEST_F(ScanFileTest, UnreadableFileLeavesTheAnswerAloneAndTheNextFileIsScanned) {
    TFileBuffer buffer = AllocateFileBuffer();
    TVirusInfo info;
    ASSERT_TRUE(ScanFile(folder_.Write("a.bin", BytesOf("NxEDLE")), buffer, info));
    ASSERT_TRUE(info.Found);
    // Neither failed scan may touch info: it must still hold the find from a.bin, which the checks
    // below confirm.
    EXPECT_FALSE(ScanFile(folder_.Path() / "missing.bin", buffer, info));
    EXPECT_FALSE(ScanFile(folder_.Path(), buffer, info));  // a folder
    EXPECT_TRUE(info.Found);
    EXPECT_EQ(info.VirusName, "Needle");
    ASSERT_TRUE(ScanFile(folder_.Write("b.bin", BytesOf("clean")), buffer, info));
    EXPECT_FALSE(info.Found);
}

TEST_F(ScanFileTest, ReadOnlyFileIsScanned) {
    const auto path = folder_.Write("ro.bin", BytesOf("..TAIL"));
    MakeReadOnly(path, true);
    TFileBuffer buffer = AllocateFileBuffer();
    TVirusInfo info;
    EXPECT_TRUE(ScanFile(path, buffer, info));
    EXPECT_EQ(info.VirusName, "Tail");
}

#ifdef _WIN32
// As a running program is held: others may read it, nobody may write it.
TEST_F(ScanFileTest, FileThatNobodyMayWriteIsScanned) {
    const auto path = folder_.Write("held.exe", BytesOf("MZ..NxEDLE"));
    const TFileHolder holder(path, true);
    ASSERT_TRUE(holder.Holding());
    TFileBuffer buffer = AllocateFileBuffer();
    TVirusInfo info;
    EXPECT_TRUE(ScanFile(path, buffer, info));
    EXPECT_EQ(info.VirusName, "Needle");
}

TEST_F(ScanFileTest, FileLockedAgainstReadersIsNotScannedAndTheNextIs) {
    const auto locked = folder_.Write("locked.bin", BytesOf("NxEDLE"));
    const auto clean = folder_.Write("clean.bin", BytesOf("clean"));
    TFileBuffer buffer = AllocateFileBuffer();
    // Holds a find beforehand, so the refused scan can be seen to leave it alone and the clean one
    // to reset Found.
    TVirusInfo info{true, "previous"};
    {
        const TFileHolder holder(locked, false);
        ASSERT_TRUE(holder.Holding());
        EXPECT_FALSE(ScanFile(locked, buffer, info));
        EXPECT_EQ(info.VirusName, "previous");
    }
    EXPECT_TRUE(ScanFile(clean, buffer, info));
    EXPECT_FALSE(info.Found);
}
#endif

// Files are read kReadBlockSize bytes at a time: a signature of the longest length
// that starts k bytes before the end of the first or second read, for every k that
// splits it, is found whole.
TEST_F(ScanFileTest, SignatureSplitAcrossTwoReadsIsFound) {
    std::string text;
    TBytes needle;
    for (std::size_t j = 0; j < kMaxPatternLength; ++j) {
        const bool wildcard = j % 10 == 5;
        const auto byte = static_cast<std::uint8_t>(0x80 + j);
        constexpr char kHex[] = "0123456789ABCDEF";
        // The braces make a string of two characters; parentheses would select the constructor
        // taking a count and a character.
        text += wildcard ? std::string("??") : std::string{kHex[byte >> 4], kHex[byte & 15]};
        needle.push_back(wildcard ? '.' : byte);
    }
    ASSERT_TRUE(LoadSignatures(folder_.Write("long.dat", SignatureFile({{"Long", text}}))));
    TFileBuffer buffer = AllocateFileBuffer();
    for (const std::size_t boundary : {kReadBlockSize, 2 * kReadBlockSize}) {
        // k bytes lie before the boundary and needle.size() - k after it, so k stops short of 0
        // and of the full length, where nothing would be split.
        for (std::size_t k = 1; k < needle.size(); ++k) {
            SCOPED_TRACE(std::to_string(boundary) + " - " + std::to_string(k));
            TBytes bytes(boundary + kReadBlockSize / 2, '.');
            std::copy(needle.begin(), needle.end(),
                      bytes.begin() + static_cast<std::ptrdiff_t>(boundary - k));
            TVirusInfo info;
            ASSERT_TRUE(ScanFile(folder_.Write("split.bin", bytes), buffer, info));
            EXPECT_EQ(info.VirusName, "Long");
        }
    }
}

// A buffer too small for the carried bytes and one read is refused, never overrun.
TEST_F(ScanFileTest, BufferBelowTheMinimumIsRefused) {
    const auto path = folder_.Write("tail.bin", BytesOf("..TAIL" + std::string(300, '.')));
    // The last size is one byte under the limit, and the scan after the loop uses the limit
    // itself, so together they pin down where refusal ends.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{100}, kMinFileBufferSize - 1}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> small(size);
        TVirusInfo info{true, "previous"};
        EXPECT_FALSE(ScanFile(path, small, info));
        EXPECT_EQ(info.VirusName, "previous");
    }
    std::vector<std::uint8_t> smallest(kMinFileBufferSize);
    TVirusInfo info;
    EXPECT_TRUE(ScanFile(path, smallest, info));
    EXPECT_EQ(info.VirusName, "Tail");
}

// A request of 4 GiB or more reads what the file holds; it must not wrap to a few bytes.
TEST_F(ScanFileTest, HugeReadRequestIsNotCutToItsLowBits) {
    if constexpr (sizeof(std::size_t) > 4) {
        const auto path = folder_.Write("hundred.bin", TBytes(100, 0x41));
        TReadOnlyFile file;
        ASSERT_TRUE(file.Open(path));
        // The low 32 bits of this number are 7, so a request cut to them would give 7 bytes
        // instead of the 100 in the file.
        const std::size_t request = (std::size_t{1} << 32) + 7;
        // Room for the whole request (the system may check it), of which only the
        // pages the read touches are ever given memory.
        const auto destination = std::make_unique_for_overwrite<std::uint8_t[]>(request);
        std::size_t got = 0;
        ASSERT_EQ(file.Read(destination.get(), request, got), 0);
        EXPECT_EQ(got, 100u);
    } else {
        GTEST_SKIP() << "a 32-bit program cannot ask for 4 GiB";
    }
}

TEST_F(ScanFileTest, FilesLargerThanTheRunBufferAreMatchedOnAllTheirBytes) {
    TFileBuffer buffer = AllocateFileBuffer();
    const struct {
        const char* name;
        // The needle is 6 bytes long. Starting 3 before kFileBufferSize puts "N E" before the mark
        // and "DLE" after it; starting 6 before the file's end makes its last byte the last of the
        // file.
        std::size_t offset;
    } cases[] = {
        {"across the 16 MiB mark", kFileBufferSize - 3},
        {"at the very end", kFileBufferSize + 5000000 - 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder_.Path() / "big.bin";
        {
            TBytes bytes(kFileBufferSize + 5000000, 0);
            const std::string needle = "N EDLE";
            std::copy(needle.begin(), needle.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.offset));
            // The stream is a temporary, destroyed at the end of this statement, so the file is
            // flushed and closed before ScanFile opens it.
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        TVirusInfo info;
        ASSERT_TRUE(ScanFile(path, buffer, info));
        EXPECT_TRUE(info.Found);
    }
}

}  // namespace
