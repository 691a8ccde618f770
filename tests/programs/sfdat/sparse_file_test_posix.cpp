// sfdat scan reads a sparse file's data only, its holes matched as the zeros they
// read as without being read: the answer is the one a full read gives, and a terabyte
// of holes takes no time.

#include "sfdat_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

namespace {

namespace fs = std::filesystem;

constexpr off_t kBlock = 4096;  // holes come in whole blocks of the file system

// A file of `size` bytes holding `pieces` (offset, bytes) and holes elsewhere; or,
// with `dense`, the same bytes with every zero written.
fs::path WriteSparse(const fs::path& path, off_t size,
                     const std::vector<std::pair<off_t, std::string>>& pieces, bool dense) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::ftruncate(fd, size) != 0) {
        throw std::runtime_error("cannot make " + path.string());
    }
    if (dense) {
        const std::string zeros(static_cast<std::size_t>(size), '\0');
        [[maybe_unused]] const ssize_t wrote = ::pwrite(fd, zeros.data(), zeros.size(), 0);
    }
    for (const auto& [at, bytes] : pieces) {
        [[maybe_unused]] const ssize_t wrote = ::pwrite(fd, bytes.data(), bytes.size(), at);
    }
    ::close(fd);
    return path;
}

TEST_F(SfdatTest, ASparseFileGivesTheAnswerOfAFullRead) {
    const auto signatures = BuildSignatures(
        "IntoHole\t4D5A90000000000000\n"   // "MZ\x90" and six zeros: data, then a hole
        "OutOfHole\t000000000041424344\n"  // zeros, then "ABCD" where the data starts again
        "AllZero\t" +
        std::string(2 * 126, '0') + "\n");
    const std::string full(kBlock, 'x');  // a data block without zeros
    struct Case {
        const char* name;
        off_t size;
        std::vector<std::pair<off_t, std::string>> pieces;
        std::string verdict;
    };
    const Case cases[] = {
        {"a signature running into a hole",
         4 * kBlock,
         {{0, full}, {kBlock - 3, "MZ\x90"}},
         "IntoHole FOUND"},
        {"a signature coming out of a hole",
         4 * kBlock,
         {{0, full}, {2 * kBlock, "ABCD" + full}},
         "OutOfHole FOUND"},
        {"zeros inside a long hole", 64 * kBlock, {{0, full}, {63 * kBlock, full}}, "AllZero FOUND"},
        {"a hole at the end", 8 * kBlock, {{0, full}}, "AllZero FOUND"},
        {"no hole", 2 * kBlock, {{0, full + full}}, "OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool dense : {false, true}) {
            SCOPED_TRACE(dense ? "written whole" : "sparse");
            const fs::path file = WriteSparse(folder / "f.bin", c.size, c.pieces, dense);
            const TToolRun run = Sfdat({"scan", signatures, file});
            EXPECT_EQ(run.out, ScanLine(file, c.verdict)) << run.err;
        }
    }
}

TEST_F(SfdatTest, ATerabyteOfHolesIsNotRead) {
    const auto signatures = BuildSignatures("Late\t4D5A9000DEADBEEF\n");
    constexpr off_t kTerabyte = off_t{1} << 40;
    const fs::path file =
        WriteSparse(folder / "huge.bin", kTerabyte,
                    {{kTerabyte - kBlock, std::string("MZ\x90\0\xDE\xAD\xBE\xEF", 8)}}, false);
    // A full read of a terabyte of holes takes minutes; `timeout` ends it after 20 s.
    const fs::path scratch = folder / "run";
    fs::create_directories(scratch);
    const TToolRun run =
        RunProgram("/usr/bin/timeout", {"20", SFDAT_PATH, "scan", signatures, file}, scratch);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, ScanLine(file, "Late FOUND"));
}

}  // namespace
