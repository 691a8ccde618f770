// sfdat scan -p N: several files at once, the same lines in the same order as one at a
// time, whatever finishes first.

#include "sfdat_fixture.h"

#include "blocked_file.h"

namespace {

constexpr std::string_view kSource =
    "Mz\t4D5A9000\n"
    "Cafe\tCA??BABE\n";

// The name of the test's file number `i`.
std::string Numbered(int i) {
    std::string name("f");
    name += std::to_string(10000 + i);
    return name += ".bin";
}

// `size` bytes of a clean filler with `tail` at the end.
std::string FileBytes(std::size_t size, std::string_view tail) {
    std::string bytes(size - tail.size(), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>('a' + i * 7 % 23);
    }
    return bytes + std::string(tail);
}

TEST_F(SfdatTest, ScanOnSeveralThreadsPrintsWhatOneThreadPrints) {
    const auto signatures = BuildSignatures(kSource);
    const std::string_view mz("\x4D\x5A\x90\x00", 4);
    const std::string_view cafe("\xCA\x01\xBA\xBE", 4);
    // A large file first and many small ones after it, so that later files finish
    // before earlier ones; more files than even 8 threads keep pending (256 each).
    // File i ends with Mz's bytes when i is a multiple of 3, else Cafe's when a multiple
    // of 5; one in ten lies in dir/sub, which the walk reaches after dir's last file.
    const auto verdict = [](int i) { return i % 3 == 0 ? "Mz FOUND" : i % 5 == 0 ? "Cafe FOUND" : "OK"; };
    std::string expected;
    std::string expectedInSub;
    for (int i = 0; i < 2100; ++i) {
        const bool inSub = i % 10 == 9;
        const std::size_t size =
            i % 29 == 0 && i < 150 ? (std::size_t{3} << 20) + 17 : 100 + static_cast<std::size_t>(i) * 31;
        WriteFile((inSub ? "dir/sub/" : "dir/") + Numbered(i),
                  FileBytes(size, i % 3 == 0   ? mz
                                  : i % 5 == 0 ? cafe
                                               : std::string_view("end")));
        const auto file = inSub ? folder / "dir" / "sub" / Numbered(i) : folder / "dir" / Numbered(i);
        (inSub ? expectedInSub : expected) += ScanLine(file, verdict(i));
    }
    expected += expectedInSub;
    const auto held = folder / "held.bin";
    const TBlockedFile blocked(held);
    const auto missing = folder / "missing.bin";
    const auto last = WriteFile("last.bin", std::string_view("clean"));
    const std::vector<std::filesystem::path> targets = {folder / "dir", held, missing, last};

    const auto scan = [&](std::vector<std::filesystem::path> options) {
        options.insert(options.begin(), "scan");
        options.push_back(signatures);
        options.insert(options.end(), targets.begin(), targets.end());
        return Sfdat(options);
    };
    const TToolRun one = scan({"-r", "-p", "1"});
    const std::string heldError = ScanLine(held, "ERROR ");  // a reason follows the blank
    ASSERT_TRUE(one.out.starts_with(expected + heldError.substr(0, heldError.size() - 1))) << one.out;
    EXPECT_TRUE(one.out.ends_with(ScanLine(missing, "ERROR no such file or folder") + ScanLine(last, "OK")))
        << one.out;
    EXPECT_EQ(one.exitCode, 1);
    const TToolRun onlyFound = scan({"-r", "-i", "-p", "1"});
    for (const char* threads : {"2", "3", "8"}) {
        SCOPED_TRACE(threads);
        const TToolRun many = scan({"-r", "-p", threads});
        EXPECT_EQ(many.out, one.out);
        EXPECT_EQ(many.err, one.err);
        EXPECT_EQ(many.exitCode, one.exitCode);
        const TToolRun manyFound = scan({"-r", "-i", "-p", threads});
        EXPECT_EQ(manyFound.out, onlyFound.out);
        EXPECT_EQ(manyFound.err, onlyFound.err);
        EXPECT_EQ(manyFound.exitCode, onlyFound.exitCode);
    }
    // Without -p, as many threads as cores: the same lines.
    EXPECT_EQ(scan({"-r"}).out, one.out);
}

TEST_F(SfdatTest, ScanRefusesABadThreadCount) {
    const auto file = WriteFile("sample.bin", std::string_view("clean"));
    const auto signatures = BuildSignatures(kSource);
    for (const char* count : {"0", "x", "2x", "-1", "257", ""}) {
        SCOPED_TRACE(count);
        const TToolRun run = Sfdat({"scan", "-p", count, signatures, file});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("-p needs a number of threads from 1 to 256"), std::string::npos) << run.err;
    }
    const TToolRun run = Sfdat({"scan", signatures, file, "-p"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("-p needs"), std::string::npos) << run.err;
}

}  // namespace
