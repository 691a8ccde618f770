#include "bcs_file.h"

#include "quiet_open_posix.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TReadOnlyFile::~TReadOnlyFile() {
    Close();
}

bool TReadOnlyFile::Open(const std::filesystem::path& path) {
    Close();
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open; reads then
    // block again, so that a pipe is read to its real end, not to a momentary lull.
    // A scan leaves the file's access time as it was, where the system lets it.
    const int fd = OpenQuietly(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    handle_ = fd;
    return true;
}

int TReadOnlyFile::Read(void* destination, std::size_t size, std::size_t& got) {
    got = 0;
    for (;;) {
        const ssize_t read = ::read(static_cast<int>(handle_), destination, size);
        if (read >= 0) {
            got = static_cast<std::size_t>(read);
            return 0;
        }
        if (errno != EINTR) {
            return errno == 0 ? -1 : errno;
        }
    }
}

void TReadOnlyFile::Close() {
    if (IsOpen()) {
        ::close(static_cast<int>(handle_));
        handle_ = kNoHandle;
    }
}
