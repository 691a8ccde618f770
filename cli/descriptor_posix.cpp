/*
 * Closes an owned descriptor, and writes a buffer in as many calls as it takes.
 */
#include "descriptor_posix.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

TDescriptor::~TDescriptor() {
    // A moved-from owner holds -1 and closes nothing.
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno != EINTR) {
            return false;
        }
        // A short write moves on by what was taken, an interrupted one by 0: after 4 bytes of 10,
        // the next call offers the last 6.
        done += wrote > 0 ? static_cast<std::size_t>(wrote) : 0;
    }
    return true;
}
