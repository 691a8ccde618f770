#pragma once
// A folder's listing read through a descriptor of its own, duplicated from the folder's
// open descriptor and closed on leaving, so that the folder stays open for opening its
// entries relative to it.

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

class TFolderStreamAt {
  public:
    explicit TFolderStreamAt(int folder) {
        const int fd = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
        if (fd >= 0 && (dir_ = ::fdopendir(fd)) == nullptr) {
            ::close(fd);
        }
        if (dir_) {
            ::rewinddir(dir_);
        }
    }
    ~TFolderStreamAt() {
        if (dir_) {
            ::closedir(dir_);
        }
    }
    TFolderStreamAt(const TFolderStreamAt&) = delete;
    TFolderStreamAt& operator=(const TFolderStreamAt&) = delete;

    bool Opened() const { return dir_ != nullptr; }
    // The next entry, "." and ".." included; null at the end and on an error (errno set).
    const dirent* Next() { return ::readdir(dir_); }

  private:
    DIR* dir_ = nullptr;
};
