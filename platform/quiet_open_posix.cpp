#include "quiet_open_posix.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenQuietly(const char* path, int flags) {
    return OpenQuietlyAt(AT_FDCWD, path, flags);
}

int OpenQuietlyAt(int at, const char* name, int flags) {
#ifdef O_NOATIME
    const int fd = ::openat(at, name, flags | O_NOATIME);
    if (fd >= 0 || errno != EPERM) {
        return fd;
    }
#endif
    return ::openat(at, name, flags);
}

int OpenToRead(const char* path, struct stat* opened) {
    const int fd = OpenQuietly(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    // O_NONBLOCK changes nothing for a regular file's reads: only what can run dry
    // (a pipe, a device) needs it cleared, and the two calls are spared for every file.
    if (!S_ISREG(info.st_mode)) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            ::close(fd);
            return -1;
        }
    }
    if (opened != nullptr) {
        *opened = info;
    }
    return fd;
}
