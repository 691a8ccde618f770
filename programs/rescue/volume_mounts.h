#pragma once
// Which mount of the system a path lies on, so that the tool stays on the volume it
// was given (a folder below it may be another file system, or a bind mount of a
// folder from elsewhere), and names the real mount point of a volume.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The file system and the mount that `path` itself (not a link's target) lies on.
// A bind mount of a folder of the same file system has the same device but a mount
// of its own; the mount is 0 where the system does not tell it.
struct TMountIdentity {
    dev_t device = 0;
    std::uint64_t mount = 0;
    bool operator==(const TMountIdentity&) const = default;
};
std::optional<TMountIdentity> MountIdentityOf(const std::filesystem::path& path);

// The type, size, inode, device and mount of `name` below the folder open as `at`
// (itself, never a link's target nor what would be automounted there); `flags` may add
// AT_EMPTY_PATH to look at `at` itself. nullopt, errno saying why, when that fails.
std::optional<struct statx> LookAt(int at, const char* name, int flags = 0);
// The file system and mount that a look tells.
TMountIdentity MountIdentityOf(const struct statx& info);

// The mount point that `path` lies under, as /proc/self/mountinfo tells it, and the
// NTFS partition mounted there whole (such as /dev/sdb2), "" for anything else (a
// bind mount of a folder, another file system).
struct TMountPoint {
    std::filesystem::path point;
    std::string ntfsDevice;
};
std::optional<TMountPoint> MountPointOf(const std::filesystem::path& path);
