#include "bcs_file.h"

#include "quiet_open_posix.h"

#include <cerrno>
#include <unistd.h>

TReadOnlyFile::~TReadOnlyFile() {
    Close();
}

bool TReadOnlyFile::Open(const std::filesystem::path& path) {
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
