/*
 * Creates a file in an open folder and removes it on destruction unless `kept_` is set. The
 * folder's descriptor is borrowed and must outlive the TNewFile.
 */
#include "volume_new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <utility>

bool TFileSink::Write(std::span<const std::uint8_t> bytes) {
    return WriteAll(fd_, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool TFileSink::Flush() {
    return ::fsync(fd_) == 0;
}

TNewFile::TNewFile(int folder, std::string name, int mode)
    : folder_(folder),
      name_(std::move(name)),
      file_(::openat(folder, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     static_cast<mode_t>(mode))) {}

TNewFile::~TNewFile() {
    if (file_.Get() >= 0 && !kept_) {
        ::unlinkat(folder_, name_.c_str(), 0);
    }
}

bool TNewFile::RenameTo(const std::string& to) {
    if (::renameat2(folder_, name_.c_str(), folder_, to.c_str(), RENAME_NOREPLACE) != 0) {
        // EINVAL: the file system lacks the no-replace rename. A hard link also fails on an
        // existing name.
        if (errno != EINVAL || ::linkat(folder_, name_.c_str(), folder_, to.c_str(), 0) != 0) {
            return false;
        }
        ::unlinkat(folder_, name_.c_str(), 0);
    }
    // The destructor removes by this name.
    name_ = to;
    return true;
}
