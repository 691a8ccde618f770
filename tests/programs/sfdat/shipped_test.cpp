// The signatures the program ships with: the standard anti-virus test file is found.

#include "sfdat_fixture.h"

#include <fstream>
#include <iterator>

namespace {

// The 68-byte test string, kept as numbers so that no file of ours is that file.
const std::vector<std::uint8_t> kTestFileBytes = {
    0x58, 0x35, 0x4F, 0x21, 0x50, 0x25, 0x40, 0x41, 0x50, 0x5B, 0x34, 0x5C, 0x50, 0x5A, 0x58, 0x35, 0x34,
    0x28, 0x50, 0x5E, 0x29, 0x37, 0x43, 0x43, 0x29, 0x37, 0x7D, 0x24, 0x45, 0x49, 0x43, 0x41, 0x52, 0x2D,
    0x53, 0x54, 0x41, 0x4E, 0x44, 0x41, 0x52, 0x44, 0x2D, 0x41, 0x4E, 0x54, 0x49, 0x56, 0x49, 0x52, 0x55,
    0x53, 0x2D, 0x54, 0x45, 0x53, 0x54, 0x2D, 0x46, 0x49, 0x4C, 0x45, 0x21, 0x24, 0x48, 0x2B, 0x48, 0x2A};

TEST_F(SfdatTest, ShippedSignaturesFindTheAntivirusTestFile) {
    const auto testFile = WriteFile("eicar.com", kTestFileBytes);
    std::vector<std::uint8_t> cut(kTestFileBytes.begin(), kTestFileBytes.end() - 1);
    const auto cutFile = WriteFile("cut.com", cut);

    const TToolRun run = Sfdat({"scan", ShippedSignatureFile(), folder});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, ScanLine(cutFile, "OK") + ScanLine(testFile, "EICAR-Test-File FOUND"));

    const TToolRun list = Sfdat({"list", ShippedSignatureFile()});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_TRUE(list.out.starts_with("1\tEICAR-Test-File\t58354F21")) << list.out;
    EXPECT_TRUE(list.out.ends_with("\t68\n")) << list.out;
}

}  // namespace

TEST_F(SfdatTest, ThisSfdatWritesTheShippedFileByteForByte) {
    // The build writes sf.dat with an sfdat of the building machine; the file's format
    // does not depend on where it is written, so this sfdat must give the same bytes.
    const auto written = folder / "sf.dat";
    const TToolRun run = Sfdat({"build", BuildPathToNative(SHIPPED_SIGNATURE_SOURCE), "-o", written});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto bytesOf = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    const std::string shipped = bytesOf(ShippedSignatureFile());
    EXPECT_FALSE(shipped.empty());
    EXPECT_EQ(bytesOf(written), shipped);
}
