#include "volume_erase.h"

#include "quiet_open_posix.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2 and RENAME_NOREPLACE (glibc)
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kNtfsAttributes[] = "system.ntfs_attrib_be";  // 32 bits, big-endian
constexpr std::uint32_t kReadOnlyAttribute = 0x1;
constexpr char kAsidePrefix[] = ".scourwell-effacement-";

// The read-only mark of the file open as `file`, lifted if it carries one and put back
// when the object goes, unless the file went first (Drop).
class TLiftedMark {
  public:
    explicit TLiftedMark(int file) : file_(file) {
        if (::fgetxattr(file, kNtfsAttributes, word_.data(), word_.size()) == 4) {
            if ((word_[3] & kReadOnlyAttribute) == 0) {
                return;
            }
            auto lifted = word_;
            lifted[3] = static_cast<unsigned char>(lifted[3] & ~kReadOnlyAttribute);
            attribute_ = true;
            lifted_ = ::fsetxattr(file, kNtfsAttributes, lifted.data(), lifted.size(), XATTR_REPLACE) == 0;
            return;
        }
        struct stat info {};
        if (::fstat(file, &info) != 0 || (info.st_mode & S_IWUSR) != 0) {
            return;
        }
        mode_ = info.st_mode & 07777;
        lifted_ = ::fchmod(file, mode_ | S_IWUSR) == 0;
    }
    ~TLiftedMark() {
        if (lifted_ && attribute_) {
            ::fsetxattr(file_, kNtfsAttributes, word_.data(), word_.size(), 0);
        } else if (lifted_) {
            ::fchmod(file_, mode_);
        }
    }
    TLiftedMark(const TLiftedMark&) = delete;
    TLiftedMark& operator=(const TLiftedMark&) = delete;

    bool Lifted() const { return lifted_; }
    void Drop() { lifted_ = false; }

  private:
    int file_;
    bool lifted_ = false;
    bool attribute_ = false;
    std::array<unsigned char, 4> word_{};
    mode_t mode_ = 0;
};

// A folder of the tool's own, made fresh inside the folder open as `parent` (so on its
// file system, where a rename reaches it), mode 0700 and owned by the tool's user: no
// other user can rename anything into or out of it, where the mount keeps modes and
// owners. Removed when the object goes, if it is empty and still under its name.
class TAsideFolder {
  public:
    explicit TAsideFolder(int parent) : parent_(parent), folder_(Make(parent, name_, info_)) {}
    ~TAsideFolder() {
        struct stat now {};
        if (folder_.Get() >= 0 && ::fstatat(parent_, name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            now.st_dev == info_.st_dev && now.st_ino == info_.st_ino) {
            ::unlinkat(parent_, name_.c_str(), AT_REMOVEDIR);
        }
    }
    TAsideFolder(const TAsideFolder&) = delete;
    TAsideFolder& operator=(const TAsideFolder&) = delete;

    // The folder, or -1 when it could not be made (errno then saying why).
    int Get() const { return folder_.Get(); }
    const std::string& Name() const { return name_; }

  private:
    // Makes the folder under a name not taken yet and opens it; -1 when that fails.
    static int Make(int parent, std::string& name, struct stat& info) {
        int made = -1;
        for (unsigned attempt = 0; attempt < 16 && made != 0; ++attempt) {
            // getrandom, not /dev/urandom: the tool may run in a root that has no /dev.
            unsigned value = (attempt * 2654435761u) ^ static_cast<unsigned>(::getpid());
            ::getrandom(&value, sizeof value, GRND_NONBLOCK);
            char suffix[9];
            std::snprintf(suffix, sizeof suffix, "%08x", value);
            name = kAsidePrefix + std::string(suffix);
            made = ::mkdirat(parent, name.c_str(), 0700);
            if (made != 0 && errno != EEXIST) {
                return -1;
            }
        }
        if (made != 0) {
            return -1;
        }
        const int folder = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // A folder that another user put under its name meanwhile is not used. A mount
        // that gives every entry one owner (ntfs-3g's or ntfs3's uid=) gives it that of
        // the folder it was made in.
        struct stat in {};
        if (folder >= 0 && (::fstat(folder, &info) != 0 || ::fstat(parent, &in) != 0 ||
                            (info.st_uid != ::geteuid() && info.st_uid != in.st_uid))) {
            ::close(folder);
            errno = EEXIST;
            return -1;
        }
        return folder;
    }

    int parent_;
    std::string name_;
    struct stat info_ {};
    TDescriptor folder_;
};

// Moves `name` from `from` into the folder aside. renameat2's RENAME_NOREPLACE never
// moves over an entry; where the file system does not take the flag (ntfs-3g answers
// EINVAL), a plain rename does as well, the folder aside being fresh and closed to
// others.
bool MoveAside(int from, int aside, const char* name) {
    if (::renameat2(from, name, aside, name, RENAME_NOREPLACE) == 0) {
        return true;
    }
    return errno == EINVAL && ::renameat(from, name, aside, name) == 0;
}

// Moves `name` from the folder aside back into `to`, never over an entry put at its name
// meanwhile: RENAME_NOREPLACE, or where the file system does not take it, a new name
// made by linkat (which never replaces either) and the name aside removed.
bool MoveBack(int aside, int to, const char* name) {
    if (::renameat2(aside, name, to, name, RENAME_NOREPLACE) == 0) {
        return true;
    }
    return errno == EINVAL && ::linkat(aside, name, to, name, 0) == 0 && ::unlinkat(aside, name, 0) == 0;
}

// Erases `name` in the folder aside when it is the file `scanned` identifies; `why`
// says why the system refused.
TErase EraseAside(int aside, const char* name, const TFileIdentity& scanned, const TKeepCopy& keep,
                  std::string& why) {
    struct stat info {};
    if (::fstatat(aside, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        TFileIdentity::Of(info) != scanned) {
        return TErase::Replaced;
    }
    if (keep) {
        // The copy is read through an opening of the very entry erased below: nobody
        // else can enter the folder aside to put another in its place.
        const TDescriptor file(::openat(aside, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {};
        if (file.Get() < 0 || ::fstat(file.Get(), &opened) != 0) {
            why = std::strerror(errno);
            return TErase::Refused;
        }
        if (!S_ISREG(opened.st_mode) || TFileIdentity::Of(opened) != scanned) {
            return TErase::Replaced;
        }
        if (!keep(file.Get(), why)) {
            return TErase::Refused;
        }
    }
    // Counted before the erase: in the folder aside nobody can give it a name meanwhile,
    // and after it the mount may no longer answer for the file.
    const TErase gone = info.st_nlink > 1 ? TErase::NameOnly : TErase::Erased;
    if (::unlinkat(aside, name, 0) == 0) {
        return gone;
    }
    const int refusal = errno;
    if (refusal == EPERM || refusal == EACCES) {
        const TDescriptor file(::openat(aside, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (file.Get() >= 0) {
            // Lifting the mark moves no size or modification time.
            TLiftedMark mark(file.Get());
            if (mark.Lifted() && ::unlinkat(aside, name, 0) == 0) {
                if (gone == TErase::Erased) {
                    mark.Drop();
                }
                return gone;
            }
        }
    }
    why = std::strerror(refusal);
    return TErase::Refused;
}

}  // namespace

TErase EraseFile(const std::filesystem::path& path, const TFileIdentity& scanned, TEraseNote& note,
                 const TKeepCopy& keep) {
    note = {};
    const std::string fileName = path.filename().native();
    const char* const name = fileName.c_str();
    // Every step names the entry in this one opening of its folder, never through a link
    // put in the folder's place.
    const TDescriptor folder(
        OpenQuietly(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.Get() < 0) {
        note.why = std::strerror(errno);
        return TErase::Refused;
    }
    const TAsideFolder aside(folder.Get());
    if (aside.Get() < 0) {
        note.why = std::strerror(errno);
        return TErase::Refused;
    }
    if (!MoveAside(folder.Get(), aside.Get(), name)) {
        if (errno == ENOENT) {
            return TErase::Replaced;
        }
        note.why = std::strerror(errno);
        return TErase::Refused;
    }
    const TErase erase = EraseAside(aside.Get(), name, scanned, keep, note.why);
    if ((erase == TErase::Replaced || erase == TErase::Refused) &&
        !MoveBack(aside.Get(), folder.Get(), name)) {
        note.strandedAt = path.parent_path() / aside.Name() / fileName;
    }
    return erase;
}
