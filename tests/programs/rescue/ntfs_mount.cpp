/*
 * Gives a test an NTFS volume in a file. NtfsUnavailable has to return "" first, since it detaches
 * the process's mounts; a TNtfsMount then formats, mounts and finally unmounts.
 */
#include "ntfs_mount.h"

#include "tool_process.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

// MS_PRIVATE matters because a new namespace's mounts can still propagate out through a shared
// root.
std::string NtfsUnavailable() {
    if (std::string(MKNTFS_PATH).empty() || std::string(NTFS3G_PATH).empty()) {
        return "mkntfs or ntfs-3g is missing";
    }
    // The mount is seen by this process and its children only, and goes with them.
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return "a mount namespace of the test's own needs root";
    }
    return "";
}

TNtfsMount::TNtfsMount(const fs::path& image, const fs::path& at, const fs::path& scratch) : at_(at) {
    std::ofstream{image};
    fs::resize_file(image, 16 << 20);
    const TToolRun made = RunProgram(MKNTFS_PATH, {"-F", "-f", "-q", image}, scratch);
    // When mkntfs fails its result is reused here, so why_ holds its error output.
    const TToolRun mounted = made.exitCode == 0 ? RunProgram(NTFS3G_PATH, {image, at}, scratch) : made;
    mounted_ = mounted.exitCode == 0;
    why_ = mounted.err;
}

TNtfsMount::~TNtfsMount() {
    if (mounted_) {
        ::umount2(at_.c_str(), 0);
    }
}
