/*
 * Reads a file through one POSIX descriptor kept in handle_, whose position Read and SeekTo share.
 * Both need a successful Open first.
 */
#include "bcs_file.h"

#include "quiet_open_posix.h"

#include <cerrno>
#include <cstdint>
#include <unistd.h>

TReadOnlyFile::~TReadOnlyFile() {
    Close();
}

bool TReadOnlyFile::Open(const std::filesystem::path& path) {
    // The former file is let go first, so a failed Open leaves the object closed.
    Close();
    // A scan leaves the file's access time as it was, where the system lets it.
    const int fd = OpenToRead(path.c_str());
    if (fd < 0) {
        return false;
    }
    handle_ = fd;
    return true;
}

int TReadOnlyFile::Read(void* destination, std::size_t size, std::size_t& got) {
    got = 0;
    for (;;) {
        // Fewer bytes than asked may come back; 0 with got at 0 is the end of the file when size
        // is not 0.
        const ssize_t read = ::read(static_cast<int>(handle_), destination, size);
        if (read >= 0) {
            got = static_cast<std::size_t>(read);
            return 0;
        }
        // A read interrupted by a signal has taken nothing and is simply repeated.
        if (errno != EINTR) {
            return errno == 0 ? -1 : errno;
        }
    }
}

// The Linux tools find a file's holes themselves (cli/cli_file_scan_posix.cpp).
bool TReadOnlyFile::Sparse(std::uint64_t&, std::uint64_t&) {
    return false;
}

std::optional<std::size_t> TReadOnlyFile::DataRanges(std::uint64_t, std::uint64_t, std::span<TDataRange>) {
    return std::nullopt;
}

bool TReadOnlyFile::SeekTo(std::uint64_t at) {
    // The range is checked before the cast, which could turn a larger position negative.
    return at <= static_cast<std::uint64_t>(INT64_MAX) &&
           ::lseek(static_cast<int>(handle_), static_cast<off_t>(at), SEEK_SET) == static_cast<off_t>(at);
}

void TReadOnlyFile::Close() {
    if (IsOpen()) {
        ::close(static_cast<int>(handle_));
        // Forgetting the number keeps a later Close, such as the destructor's, from closing a
        // descriptor since reused for another file.
        handle_ = kNoHandle;
    }
}
