#include "cli_file_scan.h"

#include "descriptor_posix.h"
#include "ntfs3g_unallocated_posix.h"
#include "quiet_open_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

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

// Reads from the file's position until its end, or `length` bytes; false on a failed
// read. `ended` tells whether the file ended first. `sizeLeft`, when known, is what the
// file's size says is left to read: a read that comes back short exactly there is
// taken as the end, which spares one more read to hear it for every file. Where more
// comes than the size said (a file that grew, or one whose size tells nothing) the
// reading goes on to the end the reads give.
bool ReadAndMatch(int fd, TMatchStream& stream, std::uint64_t length, bool& ended,
                  std::optional<std::uint64_t> sizeLeft = std::nullopt) {
    while (length > 0) {
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uint64_t>(length, std::min(kToolReadBlockSize, stream.Room())));
        const ssize_t got = ReadSome(fd, stream.Block(), want);
        if (got <= 0) {
            ended = got == 0;
            return got == 0;
        }
        const auto read = static_cast<std::size_t>(got);
        stream.Match(read);
        length -= read;
        if (sizeLeft && read > *sizeLeft) {
            sizeLeft.reset();
        } else if (sizeLeft) {
            *sizeLeft -= read;
            if (*sizeLeft == 0 && read < want) {
                ended = true;
                return true;
            }
        }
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
bool ScanExtents(int fd, off_t size, TMatchStream& stream, bool& fallBack) {
    for (off_t at = 0; at < size;) {
        off_t start = 0;
        off_t end = 0;
        if (!NextData(fd, at, size, start, end)) {
            fallBack = ::lseek(fd, at, SEEK_SET) == at;
            return fallBack;
        }
        if (start > at) {
            stream.MatchZeros(static_cast<std::uint64_t>(std::min(start, size) - at));
        }
        bool ended = false;
        if (!ReadAndMatch(fd, stream, static_cast<std::uint64_t>(end - start), ended)) {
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
    struct stat file {};
    const TDescriptor opened(OpenToRead(path.c_str(), &file));
    return opened.Get() >= 0 && ScanOpened(opened.Get(), file, info);
}

bool TFileScanner::ScanOpen(int fd, TVirusInfo& info) {
    struct stat file {};
    return ::fstat(fd, &file) == 0 && ScanOpened(fd, file, info);
}

// A regular file that holds fewer blocks than its size asks for has holes: those are
// matched without being read where the file system says where they lie (SEEK_DATA and
// SEEK_HOLE), so that a large sparse file costs what its data does; through ntfs-3g,
// which does not say, a file that holds no cluster at all is matched as zeros
// (Ntfs3gHoldsNoCluster gives the rule) and one that holds some is read whole.
// Everything else is read from start to end.
bool TFileScanner::ScanOpened(int fd, const struct stat& file, TVirusInfo& info) {
    TMatchStream stream(LoadedSignatures(), {buffer_.get(), kBufferSize});
    const bool regular = S_ISREG(file.st_mode);
    const bool sparse = regular && static_cast<std::uint64_t>(file.st_blocks) * 512 <
                                       static_cast<std::uint64_t>(file.st_size);
    if (sparse && Ntfs3gHoldsNoCluster(fd, file)) {
        stream.MatchZeros(static_cast<std::uint64_t>(file.st_size));
        stream.Report(info);
        return true;
    }
    bool fallBack = !sparse;
    if (sparse && !ScanExtents(fd, file.st_size, stream, fallBack)) {
        return false;
    }
    // The whole size, wherever the reading starts: more than is left never ends it early.
    std::optional<std::uint64_t> sizeLeft;
    if (regular && file.st_size >= 0) {
        sizeLeft = static_cast<std::uint64_t>(file.st_size);
    }
    bool ended = false;
    if (fallBack && !ReadAndMatch(fd, stream, UINT64_MAX, ended, sizeLeft)) {
        return false;
    }
    stream.Report(info);
    return true;
}
