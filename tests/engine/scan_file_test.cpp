#include "bcs_scan.h"
#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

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
    TFileBuffer buffer = AllocateFileBuffer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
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

// The pattern placed so that it starts `before` bytes ahead of the buffer's end.
TEST_F(ScanFileTest, MatchStraddlingTheBufferIsFound) {
    const std::size_t bufferSize = 4096;
    std::vector<std::uint8_t> buffer(bufferSize);
    const std::string needle = "N.EDLE";
    for (std::size_t before = 1; before <= needle.size(); ++before) {
        SCOPED_TRACE(before);
        TBytes bytes(3 * bufferSize, '.');
        std::copy(needle.begin(), needle.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(bufferSize - before));
        TVirusInfo info;
        ASSERT_TRUE(ScanFile(folder_.Write("s.bin", bytes), buffer, info));
        EXPECT_EQ(info.VirusName, "Needle");
    }
}

TEST_F(ScanFileTest, FilesLargerThanTheRunBufferAreMatchedOnAllTheirBytes) {
    TFileBuffer buffer = AllocateFileBuffer();
    const struct {
        const char* name;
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
