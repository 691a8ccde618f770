#include "volume_files.h"

#include "bcs_file.h"
#include "quiet_open_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace {

std::string SystemReason() {
    return std::strerror(errno);
}

}  // namespace

TFileIdentity TFileIdentity::Of(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

bool TFileIdentity::operator==(const TFileIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<std::string> ReadQuietly(const std::filesystem::path& path, std::string& why,
                                       std::size_t limit) {
    TReadOnlyFile file;  // opened without touching the access time
    if (!file.Open(path)) {
        why = SystemReason();
        return std::nullopt;
    }
    std::string bytes;
    std::array<char, 65536> block{};
    for (;;) {
        std::size_t got = 0;
        if (const int error = file.Read(block.data(), block.size(), got); error != 0) {
            why = std::strerror(error);
            return std::nullopt;
        }
        if (got == 0) {
            return bytes;
        }
        if (got > limit - bytes.size()) {
            why = "il dépasse " + std::to_string(limit) + " octets";
            return std::nullopt;
        }
        bytes.append(block.data(), got);
    }
}

bool WriteNewFile(const std::filesystem::path& path, const std::string& bytes, std::string& why) {
    const TDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (file.Get() < 0) {
        why = SystemReason();
        return false;
    }
    if (!WriteAll(file.Get(), bytes) || ::fsync(file.Get()) != 0) {
        why = SystemReason();
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

bool FlushToDisk(const std::filesystem::path& path) {
    const TDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return file.Get() >= 0 && ::fsync(file.Get()) == 0;
}
