#include "cli_file_scan.h"

#include "bcs_search.h"
#include "descriptor_posix.h"
#include "quiet_open_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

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

// The zeros a hole stands for in the search, however long it is: a signature that
// lies in a hole, or runs into or out of one, lies in so many zeros at most, on either
// side; any longer run of zeros holds the same windows again.
constexpr std::size_t kHoleZeros = 2 * kMaxPatternLength;

// The blocks of one file as they arrive, matched one by one: each block lands on a
// 64-byte boundary, where the system copies it fastest, with the last kCarriedBytes
// bytes matched so far just in front of it.
class TBlockSearch {
  public:
    explicit TBlockSearch(std::uint8_t* buffer) : buffer_(buffer) {
        const auto address = reinterpret_cast<std::uintptr_t>(buffer);
        blockStart_ = ((address + kCarriedBytes + 63) & ~std::uintptr_t{63}) - address;
    }
    std::uint8_t* Block() const { return buffer_ + blockStart_; }
    // Matches the `count` bytes put in the block.
    void Match(std::size_t count) {
        const std::span<const std::uint8_t> data(buffer_ + blockStart_ - carried_, count + carried_);
        if (SignatureTable && SignatureTable->Search) {
            best_ = SignatureTable->Search->FindFirst(data, best_);
        }
        carried_ = std::min(data.size(), kCarriedBytes);
        std::memmove(buffer_ + blockStart_ - carried_, data.data() + data.size() - carried_, carried_);
    }
    void MatchHole(std::uint64_t length) {
        const auto zeros = static_cast<std::size_t>(std::min<std::uint64_t>(length, kHoleZeros));
        std::memset(Block(), 0, zeros);
        Match(zeros);
    }
    void Report(TVirusInfo& info) const {
        info.Found = best_ < StoredSignatures();
        info.VirusName = info.Found ? SignatureTable->Entries[best_].VirusName : std::string();
    }

  private:
    std::uint8_t* buffer_;
    std::size_t blockStart_ = 0;
    std::size_t carried_ = 0;
    std::size_t best_ = StoredSignatures();
};

// Reads from the file's position until its end, or `length` bytes; false on a failed
// read. `ended` tells whether the file ended first.
bool ReadAndMatch(int fd, TBlockSearch& search, std::uint64_t length, bool& ended) {
    while (length > 0) {
        const ssize_t got =
            ReadSome(fd, search.Block(),
                     static_cast<std::size_t>(std::min<std::uint64_t>(length, kToolReadBlockSize)));
        if (got <= 0) {
            ended = got == 0;
            return got == 0;
        }
        search.Match(static_cast<std::size_t>(got));
        length -= static_cast<std::uint64_t>(got);
    }
    return true;
}

// Where the file's next data starts, from `at`, and where it ends; false where the file
// system does not tell (the caller then reads on). `start` is the size when no data
// follows.
bool NextData(int fd, off_t at, off_t size, off_t& start, off_t& end) {
    start = ::lseek(fd, at, SEEK_DATA);
    if (start < 0) {
        start = size;
        end = size;
        return errno == ENXIO;
    }
    end = ::lseek(fd, start, SEEK_HOLE);
    return end >= start && ::lseek(fd, start, SEEK_SET) == start;
}

// A sparse regular file: its data extents read, its holes matched as zeros. False on a
// failed read; `fallBack` set, with the file's position where the reading must go on,
// when the file system stops telling where its holes are.
bool ScanExtents(int fd, off_t size, TBlockSearch& search, bool& fallBack) {
    for (off_t at = 0; at < size;) {
        off_t start = 0;
        off_t end = 0;
        if (!NextData(fd, at, size, start, end)) {
            fallBack = ::lseek(fd, at, SEEK_SET) == at;
            return fallBack;
        }
        if (start > at) {
            search.MatchHole(static_cast<std::uint64_t>(std::min(start, size) - at));
        }
        bool ended = false;
        if (!ReadAndMatch(fd, search, static_cast<std::uint64_t>(end - start), ended)) {
            return false;
        }
        if (ended) {
            break;
        }
        at = end;
    }
    return true;
}

}  // namespace

bool TFileScanner::Scan(const std::filesystem::path& path, TVirusInfo& info) {
    const TDescriptor file(OpenToRead(path.c_str()));
    return file.Get() >= 0 && ScanOpen(file.Get(), info);
}

// A regular file that holds fewer blocks than its size asks for has holes: those are
// matched without being read where the file system says where they lie (SEEK_DATA and
// SEEK_HOLE), so that a large sparse file costs what its data does. Everything else is
// read from start to end.
bool TFileScanner::ScanOpen(int fd, TVirusInfo& info) {
    TBlockSearch search(buffer_.get());
    struct stat file {};
    const bool sparse =
        ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) &&
        static_cast<std::uint64_t>(file.st_blocks) * 512 < static_cast<std::uint64_t>(file.st_size);
    bool fallBack = !sparse;
    if (sparse && !ScanExtents(fd, file.st_size, search, fallBack)) {
        return false;
    }
    bool ended = false;
    if (fallBack && !ReadAndMatch(fd, search, UINT64_MAX, ended)) {
        return false;
    }
    search.Report(info);
    return true;
}
