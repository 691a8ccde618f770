#include "volume_mounts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <sstream>

namespace {

// A mountinfo field, in which the kernel writes a blank, tab, newline or backslash as
// a backslash and three octal digits.
std::string Unescaped(const std::string& field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const bool octal = field[i] == '\\' && i + 3 < field.size() &&
                           field.substr(i + 1, 3).find_first_not_of("01234567") == std::string::npos;
        if (octal) {
            text += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

}  // namespace

std::optional<struct statx> LookAt(int at, const char* name, int flags) {
    struct statx info {};
    if (::statx(at, name, flags | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_TYPE | STATX_SIZE | STATX_INO | STATX_MNT_ID, &info) != 0) {
        return std::nullopt;
    }
    return info;
}

TMountIdentity MountIdentityOf(const struct statx& info) {
    const std::uint64_t mount = (info.stx_mask & STATX_MNT_ID) != 0 ? info.stx_mnt_id : 0;
    return TMountIdentity{makedev(info.stx_dev_major, info.stx_dev_minor), mount};
}

std::optional<TMountIdentity> MountIdentityOf(const std::filesystem::path& path) {
    const std::optional<struct statx> info = LookAt(AT_FDCWD, path.c_str());
    return info ? std::optional(MountIdentityOf(*info)) : std::nullopt;
}

std::optional<TMountPoint> MountPointOf(const std::filesystem::path& path) {
    const auto identity = MountIdentityOf(path);
    if (!identity || identity->mount == 0) {
        return std::nullopt;
    }
    // Each line: id, parent id, major:minor, root, mount point, options, optional
    // fields, "-", type, source, super options.
    std::ifstream mounts("/proc/self/mountinfo");
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::uint64_t id = 0;
        std::string parent, device, root, point, field;
        if (!(fields >> id >> parent >> device >> root >> point) || id != identity->mount) {
            continue;
        }
        while (fields >> field && field != "-") {
        }
        std::string type, source;
        fields >> type >> source;
        // ntfs-3g shows as fuseblk; the kernel's drivers as ntfs3 or ntfs.
        const bool ntfs = type == "fuseblk" || type == "ntfs3" || type == "ntfs";
        const bool whole = root == "/" && source.starts_with("/dev/");
        return TMountPoint{Unescaped(point), ntfs && whole ? Unescaped(source) : ""};
    }
    return std::nullopt;
}
