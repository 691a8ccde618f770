#include "volume_damage.h"

#include "report_text.h"
#include "rescue_report.h"
#include "wide_text.h"
#include "volume_files.h"
#include "worm_damage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>

namespace {

namespace fs = std::filesystem;

// A folder's listing, which owns the descriptor it was opened on.
class TListing {
  public:
    explicit TListing(int fd) : dir_(fd >= 0 ? ::fdopendir(fd) : nullptr) {
        if (fd >= 0 && !dir_) {
            ::close(fd);
        }
    }
    ~TListing() {
        if (dir_) {
            ::closedir(dir_);
        }
    }
    TListing(const TListing&) = delete;
    TListing& operator=(const TListing&) = delete;
    bool Opened() const { return dir_ != nullptr; }
    int Fd() const { return ::dirfd(dir_); }
    const dirent* Next() { return ::readdir(dir_); }

  private:
    DIR* dir_;
};

// The file system and mount of a path below `at` (itself, not a link's target).
struct TWhere {
    dev_t device = 0;
    std::uint64_t mount = 0;
    std::uint64_t size = 0;
    std::uint16_t mode = 0;
    bool operator==(const TWhere& other) const { return device == other.device && mount == other.mount; }
};

std::optional<TWhere> WhereIs(int at, const char* name, int flags) {
    struct statx info {};
    if (::statx(at, name, flags | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_TYPE | STATX_SIZE | STATX_MNT_ID, &info) != 0) {
        return std::nullopt;
    }
    const std::uint64_t mount = (info.stx_mask & STATX_MNT_ID) != 0 ? info.stx_mnt_id : 0;
    return TWhere{makedev(info.stx_dev_major, info.stx_dev_minor), mount, info.stx_size, info.stx_mode};
}

// Opens without moving the access time where the system lets this user do so.
int OpenQuietly(int at, const char* name, int flags) {
    const int fd = ::openat(at, name, flags | O_NOATIME | O_NOFOLLOW | O_CLOEXEC);
    return fd >= 0 || errno != EPERM ? fd : ::openat(at, name, flags | O_NOFOLLOW | O_CLOEXEC);
}

class TVolumeWalk {
  public:
    TVolumeWalk(const TInstallation& installation, std::ostream& out)
        : installation_(installation), out_(out) {}

    void Walk() {
        const fs::path& root = installation_.root;
        const int fd = OpenQuietly(AT_FDCWD, root.c_str(), O_RDONLY | O_DIRECTORY);
        const auto where = fd >= 0 ? WhereIs(fd, "", AT_EMPTY_PATH) : std::nullopt;
        if (!where) {
            if (fd >= 0) {
                ::close(fd);
            }
            Unlisted(root);
            return;
        }
        volume_ = *where;
        WalkFolder(fd, root);
    }

    const TVolumeDamage& Damage() const { return damage_; }

  private:
    // Walks the folder open on `fd` (taken over) at `path`, and its subfolders.
    void WalkFolder(int fd, const fs::path& path) {
        TListing listing(fd);
        if (!listing.Opened()) {
            Unlisted(path);
            return;
        }
        ++damage_.folders;
        errno = 0;
        while (const dirent* entry = listing.Next()) {
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
                continue;
            }
            if (entry->d_type == DT_DIR || entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) {
                Visit(listing.Fd(), path, name);
            }
            errno = 0;
        }
        if (errno != 0) {
            Unlisted(path);
        }
    }

    void Visit(int folder, const fs::path& path, const char* name) {
        const auto where = WhereIs(folder, name, 0);
        if (!where) {
            return;  // gone since it was listed
        }
        const bool isFolder = S_ISDIR(where->mode);
        if (!isFolder && !(S_ISREG(where->mode) && MayBeDestroyed(where->size))) {
            return;  // a link, a device, or a file whose size no destroyed document has
        }
        if (!(*where == volume_)) {
            ++damage_.skipped;
            Say(MountPointLine(WindowsPath(installation_, path / name), path / name));
            return;
        }
        if (isFolder) {
            const int fd = OpenQuietly(folder, name, O_RDONLY | O_DIRECTORY);
            if (fd < 0) {
                Unlisted(path / name);
                return;
            }
            WalkFolder(fd, path / name);
        } else {
            Examine(folder, path, name);
        }
    }

    void Examine(int folder, const fs::path& path, const char* name) {
        // Non-blocking: a pipe put in its place since it was listed is not waited for.
        const TDescriptor file(OpenQuietly(folder, name, O_RDONLY | O_NONBLOCK));
        struct stat info {};
        if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
            ++damage_.unread;
            return;
        }
        char start[kDamageReadBytes];
        std::size_t have = 0;
        while (have < sizeof start) {
            const ssize_t got = ::read(file.Get(), start + have, sizeof start - have);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                ++damage_.unread;
                return;
            }
            if (got == 0) {
                break;
            }
            have += static_cast<std::size_t>(got);
        }
        if (IsDestroyedDocument(std::string_view(start, have))) {
            ++damage_.destroyed;
            const fs::path mounted = path / name;
            // DamageLine prints the path as ReportText would (Exact, a kept byte as \xHH).
            Say(WideToUtf8RestoringBytes(DamageLine(WindowsPath(installation_, mounted))) + " (" +
                ReportPath(mounted) + ")");
        }
    }

    void Unlisted(const fs::path& path) {
        ++damage_.unlisted;
        Say("Dossier non parcouru (illisible) : " +
            ReportText(WideToUtf8RestoringBytes(WindowsPath(installation_, path) + L'\\')) + " (" +
            ReportPath(path) + ")");
    }

    void Say(const std::string& line) { out_ << line + "\n" << std::flush; }

    const TInstallation& installation_;
    std::ostream& out_;
    TWhere volume_;
    TVolumeDamage damage_;
};

std::string Count(int n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n > 1 ? many : one);
}

}  // namespace

TVolumeDamage WalkVolumeForDamage(const TInstallation& installation, std::ostream& out) {
    TVolumeWalk walk(installation, out);
    walk.Walk();
    return walk.Damage();
}

std::string DamageClosingLine(const TVolumeDamage& damage) {
    std::string line = "Documents détruits par le virus : " + std::to_string(damage.destroyed);
    if (damage.unlisted > 0) {
        line += ", " + Count(damage.unlisted, "dossier non parcouru", "dossiers non parcourus");
    }
    if (damage.unread > 0) {
        line += ", " + Count(damage.unread, "fichier non lu", "fichiers non lus");
    }
    if (damage.skipped > 0) {
        line +=
            ", " + Count(damage.skipped, "point de montage non parcouru", "points de montage non parcourus");
    }
    return line + ".\n";
}
