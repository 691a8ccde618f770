#include "cli_folder.h"

#include "quiet_open_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// An open folder listing; closes its descriptor on leaving.
class TFolderStream {
  public:
    explicit TFolderStream(const fs::path& folder) {
        const int fd = OpenQuietly(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0 && (stream_ = ::fdopendir(fd)) == nullptr) {
            ::close(fd);
        }
    }
    ~TFolderStream() {
        if (stream_ != nullptr) {
            ::closedir(stream_);
        }
    }
    TFolderStream(const TFolderStream&) = delete;
    TFolderStream& operator=(const TFolderStream&) = delete;

    DIR* Get() const { return stream_; }

  private:
    DIR* stream_ = nullptr;
};

}  // namespace

bool ListFolder(const fs::path& folder, std::vector<fs::directory_entry>& entries) {
    TFolderStream stream(folder);
    if (stream.Get() == nullptr) {
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(stream.Get());
        if (entry == nullptr) {
            break;
        }
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            // An entry that vanishes meanwhile stays with no type and is passed over.
            std::error_code error;
            entries.emplace_back(folder / name, error);
        }
    }
    const bool complete = errno == 0;
    std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return a.path().filename().native() < b.path().filename().native();
    });
    return complete;
}
