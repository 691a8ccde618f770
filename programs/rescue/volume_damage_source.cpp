#include "volume_damage_source.h"

#include "descriptor_posix.h"
#include "folder_stream_at.h"
#include "quiet_open_posix.h"
#include "volume_mounts.h"
#include "wide_text.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// The last levels of the branch that stay open, so that the walk goes from a folder to
// the next subfolder of a parent close above without opening anything again.
constexpr std::size_t kWindow = 8;

// Whether level `x` keeps its descriptor while the branch ends at level `last`: the
// root, the last kWindow levels, and above them the levels that `last - kWindow`
// becomes as its lowest bits are cleared one by one. So at most one level per bit of
// the depth is held above the window, and a folder opened again is reached from one
// still open at most half the way down to it.
bool KeptOpen(std::size_t x, std::size_t last) {
    if (x == 0 || x + kWindow > last) {
        return true;
    }
    const std::size_t base = last - kWindow;
    const int low = std::countr_zero(x);
    return ((base >> low) << low) == x;
}

// Why a look at a folder failed, from errno.
TFolderFault FaultOf(int error) {
    switch (error) {
        case ENOENT:
            return TFolderFault::Missing;
        case EMFILE:
        case ENFILE:
            return TFolderFault::TooManyOpen;
        case ELOOP:
        case ENOTDIR:
            return TFolderFault::Elsewhere;
        default:
            return TFolderFault::Unreadable;
    }
}

// openat without following a link that `name` is, and without moving the access time
// where the system lets this user do so.
int OpenAt(int at, const char* name, int flags) {
    return OpenQuietlyAt(at, name, flags | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

TVolumeDamageSource::TVolumeDamageSource(std::filesystem::path root, std::wstring top)
    : root_(std::move(root)), top_(std::move(top)) {}

TVolumeDamageSource::~TVolumeDamageSource() {
    Truncate(0);
}

TResolvedFolder TVolumeDamageSource::Resolve(const std::wstring& folder) {
    if (folder == top_) {
        const TFolderFault fault = OpenRoot();
        return {fault == TFolderFault::None ? folder : std::wstring(), fault};
    }
    const std::optional<TPlace> place = Place(folder);
    if (!place || place->rest.empty() || place->rest.find(L'\\') != std::wstring::npos) {
        return {{}, TFolderFault::Unreadable};
    }
    Truncate(place->level + 1);
    if (const TFolderFault fault = Reach(place->level); fault != TFolderFault::None) {
        return {{}, fault};
    }
    const TDescriptor fd(OpenAt(branch_[place->level].fd, WideToUtf8RestoringBytes(place->rest).c_str(),
                                O_RDONLY | O_DIRECTORY));
    if (fd.Get() < 0) {
        return {{}, FaultOf(errno)};
    }
    if (!OnTheVolume(fd.Get(), "", AT_EMPTY_PATH)) {
        return {{}, TFolderFault::OtherMount};
    }
    return {folder, TFolderFault::None};
}

TFolderFault TVolumeDamageSource::List(const std::wstring& folder, std::vector<TDamageEntry>& entries) {
    const std::optional<TPlace> place = Place(folder);
    if (!place || place->rest.find(L'\\') != std::wstring::npos) {
        return TFolderFault::Unreadable;
    }
    Truncate(place->level + 1);
    if (const TFolderFault fault = Reach(place->level); fault != TFolderFault::None) {
        return fault;
    }
    if (!place->rest.empty()) {
        if (const TFolderFault fault = Enter(place->level, place->rest); fault != TFolderFault::None) {
            return fault;
        }
    }
    const int at = branch_.back().fd;
    TFolderStreamAt listing(at);
    if (!listing.Opened()) {
        return FaultOf(errno);
    }
    errno = 0;
    while (const dirent* found = listing.Next()) {
        const char* name = found->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
            continue;
        }
        TDamageEntry entry{Utf8ToWideKeepingBytes(name)};
        if (const auto info = LookAt(at, name, 0)) {
            entry.size = info->stx_size;
            entry.folder = S_ISDIR(info->stx_mode);
            entry.link = !entry.folder && !S_ISREG(info->stx_mode);
            if (MountIdentityOf(*info) != TMountIdentity{device_, mount_}) {
                entry.fault = TFolderFault::OtherMount;
            } else if (entry.folder && entry.name.find(L'\\') != std::wstring::npos) {
                // Its text could be read as two folders: it cannot be named as Windows does.
                entry.fault = TFolderFault::Unreadable;
            }
        } else {
            entry.folder = found->d_type == DT_DIR;
            entry.fault = FaultOf(errno);
        }
        entries.push_back(std::move(entry));
        errno = 0;
    }
    return errno == 0 ? TFolderFault::None : FaultOf(errno);
}

std::optional<std::string> TVolumeDamageSource::ReadStart(const std::wstring& folder, const std::wstring&,
                                                          const std::wstring& name, std::size_t most) {
    const std::optional<TPlace> place = Place(folder);
    if (!place || !place->rest.empty()) {
        return std::nullopt;
    }
    Truncate(place->level + 1);
    if (Reach(place->level) != TFolderFault::None) {
        return std::nullopt;
    }
    // Non-blocking: a pipe put in its place since it was listed is not waited for.
    const TDescriptor file(
        OpenAt(branch_.back().fd, WideToUtf8RestoringBytes(name).c_str(), O_RDONLY | O_NONBLOCK));
    struct stat info {};
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        !OnTheVolume(file.Get(), "", AT_EMPTY_PATH)) {
        return std::nullopt;
    }
    std::string start(most, '\0');
    std::size_t have = 0;
    while (have < most) {
        const ssize_t got = ::read(file.Get(), start.data() + have, most - have);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        have += static_cast<std::size_t>(got);
    }
    start.resize(have);
    return start;
}

std::filesystem::path TVolumeDamageSource::Mounted(const std::wstring& path) const {
    std::filesystem::path mounted = root_;
    const std::optional<TPlace> place = Place(path);
    if (!place) {
        return mounted;
    }
    for (std::size_t level = 1; level <= place->level; ++level) {
        mounted /= branch_[level].name;
    }
    if (!place->rest.empty()) {
        mounted /= WideToUtf8RestoringBytes(place->rest);
    }
    return mounted;
}

// The deepest level of the branch whose text `path` starts with, and the one name
// that follows it; nullopt when the path is not below the branch's top.
std::optional<TVolumeDamageSource::TPlace> TVolumeDamageSource::Place(const std::wstring& path) const {
    if (branch_.empty()) {
        return std::nullopt;
    }
    const std::size_t common = static_cast<std::size_t>(
        std::mismatch(text_.begin(), text_.end(), path.begin(), path.end()).first - text_.begin());
    const auto after =
        std::upper_bound(branch_.begin(), branch_.end(), common,
                         [](std::size_t end, const TLevel& level) { return end < level.textEnd; });
    if (after == branch_.begin()) {
        return std::nullopt;
    }
    const std::size_t level = static_cast<std::size_t>(after - branch_.begin()) - 1;
    std::wstring rest = path.substr(branch_[level].textEnd);
    if (rest.ends_with(L'\\')) {
        rest.pop_back();
    }
    return TPlace{level, std::move(rest)};
}

TFolderFault TVolumeDamageSource::OpenRoot() {
    Truncate(0);
    const int fd = OpenAt(AT_FDCWD, root_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return FaultOf(errno) == TFolderFault::TooManyOpen ? TFolderFault::TooManyOpen
                                                           : TFolderFault::Unreadable;
    }
    const auto info = LookAt(fd, "", AT_EMPTY_PATH);
    if (!info) {
        ::close(fd);
        return TFolderFault::Unreadable;
    }
    device_ = makedev(info->stx_dev_major, info->stx_dev_minor);
    mount_ = MountIdentityOf(*info).mount;
    branch_.push_back({"", device_, static_cast<ino_t>(info->stx_ino), -1, top_.size()});
    text_ = top_;
    Keep(0, fd);
    return TFolderFault::None;
}

// Opens the folder `name` of level `parent`, the branch's last, as its next level.
TFolderFault TVolumeDamageSource::Enter(std::size_t parent, const std::wstring& name) {
    const int fd = OpenAt(branch_[parent].fd, WideToUtf8RestoringBytes(name).c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return FaultOf(errno);
    }
    struct stat info {};
    const bool looked = ::fstat(fd, &info) == 0;
    if (!looked || !OnTheVolume(fd, "", AT_EMPTY_PATH)) {
        ::close(fd);
        return looked ? TFolderFault::OtherMount : TFolderFault::Unreadable;
    }
    text_.resize(branch_[parent].textEnd);
    text_ += name + L"\\";
    branch_.push_back({WideToUtf8RestoringBytes(name), info.st_dev, info.st_ino, -1, text_.size()});
    Keep(branch_.size() - 1, fd);
    CloseBeyondBound();
    return TFolderFault::None;
}

// Makes sure level `level`, the branch's last, holds a descriptor: opened again from the
// nearest level above still open, each level on the way checked as the same folder.
TFolderFault TVolumeDamageSource::Reach(std::size_t level) {
    if (branch_[level].fd >= 0) {
        return TFolderFault::None;
    }
    const std::size_t from = *std::prev(std::upper_bound(open_.begin(), open_.end(), level));
    for (std::size_t next = from + 1; next <= level; ++next) {
        const int fd = OpenAt(branch_[next - 1].fd, branch_[next].name.c_str(), O_RDONLY | O_DIRECTORY);
        const int error = errno;
        if (next - 1 != from && !KeptOpen(next - 1, level)) {
            ::close(std::exchange(branch_[next - 1].fd, -1));
            open_.erase(std::find(open_.begin(), open_.end(), next - 1));
        }
        if (fd < 0) {
            return FaultOf(error);
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0 || info.st_dev != branch_[next].device ||
            info.st_ino != branch_[next].inode) {
            ::close(fd);
            return TFolderFault::Elsewhere;
        }
        Keep(next, fd);
    }
    return TFolderFault::None;
}

void TVolumeDamageSource::Truncate(std::size_t levels) {
    while (branch_.size() > levels) {
        if (branch_.back().fd >= 0) {
            ::close(branch_.back().fd);
            open_.pop_back();
        }
        branch_.pop_back();
    }
    text_.resize(branch_.empty() ? 0 : branch_.back().textEnd);
}

void TVolumeDamageSource::Keep(std::size_t level, int fd) {
    branch_[level].fd = fd;
    open_.insert(std::upper_bound(open_.begin(), open_.end(), level), level);
    mostOpen_ = std::max(mostOpen_, open_.size());
}

void TVolumeDamageSource::CloseBeyondBound() {
    const std::size_t last = branch_.size() - 1;
    std::erase_if(open_, [&](std::size_t level) {
        if (KeptOpen(level, last)) {
            return false;
        }
        ::close(std::exchange(branch_[level].fd, -1));
        return true;
    });
}

bool TVolumeDamageSource::OnTheVolume(int at, const char* name, int flags) const {
    const auto info = LookAt(at, name, flags);
    return info && MountIdentityOf(*info) == TMountIdentity{device_, mount_};
}
