// sfdat scan and what is neither a file nor a folder: passed over inside a folder,
// reported with its own reason when named; file names that hold control characters.

#include "sfdat_fixture.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// A socket file at `path`, open while this lives.
class TSocketFile {
  public:
    explicit TSocketFile(const std::filesystem::path& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        if (fd_ < 0 || bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            throw std::runtime_error("cannot make a socket file");
        }
    }
    ~TSocketFile() { close(fd_); }
    TSocketFile(const TSocketFile&) = delete;
    TSocketFile& operator=(const TSocketFile&) = delete;

  private:
    int fd_;
};

TEST_F(SfdatTest, NonRegularEntriesArePassedOverInFoldersAndNamedWithTheirReason) {
    const auto signatures = BuildSignatures("Mz\t4D5A\n");
    const auto dir = folder / "d";
    const auto clean = WriteFile("d/clean.bin", std::string_view("clean"));
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    const TSocketFile socketFile(dir / "sock");
    std::filesystem::create_symlink(dir / "nowhere", dir / "broken");
    std::filesystem::create_symlink(dir / "loop2", dir / "loop1");
    std::filesystem::create_symlink(dir / "loop1", dir / "loop2");

    for (const char* recursive : {"-r", "--"}) {
        const TToolRun run = Sfdat({"scan", recursive, signatures, dir});
        EXPECT_EQ(run.out, ScanLine(clean, "OK"));
        EXPECT_EQ(run.exitCode, 0);
    }
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"fifo", "not a regular file (a named pipe)"},
        {"sock", "not a regular file (a socket)"},
        {"broken", "a broken link (its target is missing)"},
        {"loop1", "a link loop (too many levels of links)"},
        {"absent", "no such file or folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TToolRun run = Sfdat({"scan", signatures, dir / c.name});
        EXPECT_EQ(run.out, ScanLine(dir / c.name, std::string("ERROR ") + c.reason));
        EXPECT_EQ(run.exitCode, 2);
    }
}

TEST_F(SfdatTest, FileNamesWithControlCharactersStayOnOneLine) {
    const auto signatures = BuildSignatures("Mz\t4D5A\n");
    WriteFile("new\nline.com", std::string_view("MZ"));
    WriteFile("esc\x1B[2J.com", std::string_view("clean"));
    WriteFile("bad\xFF.com", std::string_view("clean"));
    const TToolRun run = Sfdat({"scan", signatures, folder});
    const std::string base = folder.string() + "/";
    EXPECT_EQ(run.out, base + "bad\\xFF.com: OK\n" + base + "esc\\x1B[2J.com: OK\n" + base +
                           "new\\x0Aline.com: Mz FOUND\n");
}

// /proc/self/cmdline calls itself a regular file of size 0, yet holds the scanning
// process's arguments: a file is read to the end its reads give, never only as far as
// its size says. The marker reaches the file as a target that does not exist.
TEST_F(SfdatTest, AFileWhoseSizeSaysLessThanItHoldsIsReadToItsEnd) {
    const std::string marker = "no-file-named-like-this-7f3a";
    std::string hex;
    for (const char c : marker) {
        constexpr char kHex[] = "0123456789ABCDEF";
        hex += kHex[static_cast<unsigned char>(c) >> 4];
        hex += kHex[static_cast<unsigned char>(c) & 15];
    }
    const auto signatures = BuildSignatures("Marker\t" + hex + "\n");
    const std::filesystem::path cmdline = "/proc/self/cmdline";
    const std::filesystem::path absent = folder / marker;
    for (const char* threads : {"1", "2"}) {
        SCOPED_TRACE(threads);
        const TToolRun run = Sfdat({"scan", "-p", threads, signatures, cmdline, absent});
        EXPECT_EQ(run.out,
                  ScanLine(cmdline, "Marker FOUND") + ScanLine(absent, "ERROR no such file or folder"));
        EXPECT_EQ(run.exitCode, 1);
    }
}

}  // namespace
