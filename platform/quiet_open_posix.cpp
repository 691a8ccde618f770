#include "quiet_open_posix.h"

#include <cerrno>
#include <fcntl.h>

int OpenQuietly(const char* path, int flags) {
#ifdef O_NOATIME
    const int fd = ::open(path, flags | O_NOATIME);
    if (fd >= 0 || errno != EPERM) {
        return fd;
    }
#endif
    return ::open(path, flags);
}
