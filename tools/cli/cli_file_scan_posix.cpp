#include "cli_file_scan.h"

#include "bcs_search.h"
#include "quiet_open_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// A descriptor closed on leaving.
class TOpenFile {
  public:
    explicit TOpenFile(int fd) : fd_(fd) {}
    ~TOpenFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    TOpenFile(const TOpenFile&) = delete;
    TOpenFile& operator=(const TOpenFile&) = delete;
    int Get() const { return fd_; }

  private:
    int fd_;
};

// Opens a file to scan, leaving its access time alone where the system lets it.
// O_NONBLOCK keeps a FIFO without a writer from blocking the open; reads then block
// again, so that a pipe is read to its real end, not to a momentary lull.
int OpenToScan(const std::filesystem::path& path) {
    const int fd = OpenQuietly(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Up to `size` bytes from the file's position; -1 on a failed read.
ssize_t ReadSome(int fd, std::uint8_t* into, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, into, size);
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

std::size_t StoredSignatures() {
    return SignatureTable ? SignatureTable->Entries.size() : 0;
}

}  // namespace

bool TFileScanner::Scan(const std::filesystem::path& path, TVirusInfo& info) {
    const TOpenFile file(OpenToScan(path));
    return file.Get() >= 0 && ScanOpen(file.Get(), info);
}

// Each block lands on a 64-byte boundary, where the system copies it fastest, with
// the last kCarriedBytes bytes matched so far just in front of it.
bool TFileScanner::ScanOpen(int fd, TVirusInfo& info) {
    std::uint8_t* const buffer = buffer_.get();
    const auto address = reinterpret_cast<std::uintptr_t>(buffer);
    const std::size_t blockStart = ((address + kCarriedBytes + 63) & ~std::uintptr_t{63}) - address;
    std::size_t best = StoredSignatures();
    std::size_t carried = 0;
    for (;;) {
        const ssize_t got = ReadSome(fd, buffer + blockStart, kToolReadBlockSize);
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
        const std::span<const std::uint8_t> data(buffer + blockStart - carried,
                                                 static_cast<std::size_t>(got) + carried);
        if (SignatureTable && SignatureTable->Search) {
            best = SignatureTable->Search->FindFirst(data, best);
        }
        carried = std::min(data.size(), kCarriedBytes);
        std::memmove(buffer + blockStart - carried, data.data() + data.size() - carried, carried);
    }
    info.Found = best < StoredSignatures();
    info.VirusName = info.Found ? SignatureTable->Entries[best].VirusName : std::string();
    return true;
}
