#include "volume_files.h"

#include "bcs_file.h"
#include "quiet_open_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>

namespace {

constexpr char kNtfsAttributes[] = "system.ntfs_attrib_be";  // 32 bits, big-endian
constexpr std::uint32_t kReadOnlyAttribute = 0x1;

std::string SystemReason() {
    return std::strerror(errno);
}

// Lifts the file's read-only mark, if it carries one; the returned action puts it back.
std::optional<std::function<void()>> LiftReadOnly(const std::filesystem::path& path) {
    std::array<unsigned char, 4> word{};
    if (::getxattr(path.c_str(), kNtfsAttributes, word.data(), word.size()) == 4) {
        const std::uint32_t attributes =
            (std::uint32_t{word[0]} << 24) | (word[1] << 16) | (word[2] << 8) | word[3];
        if ((attributes & kReadOnlyAttribute) == 0) {
            return std::nullopt;
        }
        auto lifted = word;
        lifted[3] = static_cast<unsigned char>(lifted[3] & ~kReadOnlyAttribute);
        if (::setxattr(path.c_str(), kNtfsAttributes, lifted.data(), lifted.size(), XATTR_REPLACE) != 0) {
            return std::nullopt;
        }
        return [path, word] { ::setxattr(path.c_str(), kNtfsAttributes, word.data(), word.size(), 0); };
    }
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || (info.st_mode & S_IWUSR) != 0 ||
        ::chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR) != 0) {
        return std::nullopt;
    }
    return [path, mode = info.st_mode & 07777] { ::chmod(path.c_str(), mode); };
}

TFileIdentity IdentityOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

// Whether `name` in the folder open as `folder` is still the file `scanned` identifies.
bool StillTheScannedFile(int folder, const char* name, const TFileIdentity& scanned) {
    struct stat info {};
    return ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
           IdentityOf(info) == scanned;
}

constexpr char kNotTheScannedFile[] = "ce n'est plus le fichier analysé, il a été remplacé ou modifié depuis";

}  // namespace

bool TFileIdentity::operator==(const TFileIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

TDescriptor OpenToScan(const std::filesystem::path& path, TFileIdentity& identity) {
    // O_NONBLOCK: a pipe put in the file's place does not hold the open; a regular
    // file's reads ignore it.
    TDescriptor file(OpenQuietly(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0) {
        return TDescriptor();
    }
    if (!S_ISREG(info.st_mode)) {
        errno = EINVAL;
        return TDescriptor();
    }
    identity = IdentityOf(info);
    return file;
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

bool EraseFile(const std::filesystem::path& path, const TFileIdentity& scanned, std::string& why) {
    const TDescriptor folder(
        OpenQuietly(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const std::string fileName = path.filename().native();
    const char* const name = fileName.c_str();
    if (folder.Get() < 0) {
        why = SystemReason();
        return false;
    }
    if (!StillTheScannedFile(folder.Get(), name, scanned)) {
        why = kNotTheScannedFile;
        return false;
    }
    if (::unlinkat(folder.Get(), name, 0) == 0) {
        return true;
    }
    const int refusal = errno;
    if (refusal == EPERM || refusal == EACCES) {
        if (const auto putBack = LiftReadOnly(path)) {
            // Lifting the mark moves no size or modification time.
            if (StillTheScannedFile(folder.Get(), name, scanned) && ::unlinkat(folder.Get(), name, 0) == 0) {
                return true;
            }
            (*putBack)();
        }
    }
    why = std::strerror(refusal);
    return false;
}
