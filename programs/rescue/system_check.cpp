/*
 * Probes the running system for procfs, then for mount IDs, stopping at the first one missing, so
 * `why` gets one reason and is untouched on success.
 */
#include "system_check.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

bool SystemServesTheTool(const std::filesystem::path& root, std::string& why) {
    struct statfs proc {};
    // A bare /proc folder has no self, so statfs fails; the type check rejects another file system
    // there.
    if (::statfs("/proc/self", &proc) != 0 || proc.f_type != PROC_SUPER_MAGIC) {
        why =
            "/proc n'est pas monté, et l'outil en a besoin pour lire la ruche ; montez-le "
            "(mount -t proc proc /proc)";
        return false;
    }
    // A root that cannot be read is said later, with its reason.
    struct statx info {};
    // An older kernel ignores a mask bit it does not know and still succeeds, so only stx_mask
    // tells.
    if (::statx(AT_FDCWD, root.c_str(), AT_NO_AUTOMOUNT, STATX_MNT_ID, &info) == 0 &&
        (info.stx_mask & STATX_MNT_ID) == 0) {
        why =
            "ce noyau Linux ne donne pas l'identifiant de montage d'un fichier (statx), par lequel "
            "l'outil "
            "reste sur le volume qu'on lui donne : il lui faut Linux 5.8 ou plus récent";
        return false;
    }
    return true;
}
