#include "ntfs3g_unallocated_posix.h"

#include <sys/statfs.h>
#include <sys/xattr.h>

#include <cstdint>

namespace {

// statfs's f_type for every FUSE file system, ntfs-3g among them.
constexpr decltype(statfs::f_type) kFuseMagic = 0x65735546;

// The file attributes NTFS keeps for a file, as ntfs-3g gives them.
constexpr std::uint32_t kSparse = 0x200;
constexpr std::uint32_t kReparsePoint = 0x400;
constexpr std::uint32_t kCompressed = 0x800;
constexpr std::uint32_t kOffline = 0x1000;
constexpr std::uint32_t kEncrypted = 0x4000;
constexpr std::uint32_t kRecallOnOpen = 0x40000;
constexpr std::uint32_t kRecallOnDataAccess = 0x400000;

}  // namespace

// Through ntfs-3g, SEEK_DATA calls the whole of a sparse file data, and FS_IOC_FIEMAP is
// not answered (EOPNOTSUPP): the file's blocks (st_blocks) are all it tells of where its
// data lies. ntfs-3g counts there the bytes NTFS allocated to the unnamed data stream:
// the clusters of a sparse or compressed stream (a compression unit of zeros takes
// none), and for data kept inside the file's MFT record its length rounded up to 8
// bytes, so that a file of 1 to 512 bytes there counts 1 block (checked with ntfs-3g
// 2022.10.3: 68 bytes kept in the record, 1 block; 8 GiB made by truncate, 0; 3 MiB
// written in it, 6,144; compressed 4 MB of zeros, 0; compressed 200 KB of zeros around
// 68 other bytes, 8). That count is the one NTFS keeps beside the stream's runs, from
// which ntfs-3g reads; a volume damaged so that the two disagree is not seen here. So a
// file of some bytes on ntfs-3g that holds no block holds only zeros, and is matched
// without being read, when:
// - it is on a FUSE file system that answers "system.ntfs_attrib_be", the NTFS
//   attributes ntfs-3g gives (the kernel's ntfs3 answers it too, but counts its blocks
//   its own way: its files are read);
// - NTFS calls it sparse or compressed: any other file of some bytes holds clusters or
//   lies in its MFT record, and no block then means something this rule does not know;
// - NTFS does not say its data lies elsewhere: a reparse point (a file compressed by
//   Windows 10's WOF keeps its data in another stream, behind a sparse empty one), data
//   moved to other storage (offline, recalled on access) or encrypted data are read.
// Any other file system keeps its own counting: ext4 with inline_data keeps a small
// file in its inode with no block, which SEEK_DATA reports as data. A file with some
// blocks is read whole where SEEK_DATA does not tell its holes.
bool Ntfs3gHoldsNoCluster(int fd, const struct stat& file) {
    if (!S_ISREG(file.st_mode) || file.st_blocks != 0 || file.st_size <= 0) {
        return false;
    }
    struct statfs system {};
    if (::fstatfs(fd, &system) != 0 || system.f_type != kFuseMagic) {
        return false;
    }
    unsigned char word[4] = {};  // big-endian, whatever the processor's order
    if (::fgetxattr(fd, "system.ntfs_attrib_be", word, sizeof word) != sizeof word) {
        return false;
    }
    std::uint32_t attributes = 0;
    for (const unsigned char byte : word) {
        attributes = (attributes << 8) | byte;
    }
    const std::uint32_t elsewhere =
        kReparsePoint | kOffline | kEncrypted | kRecallOnOpen | kRecallOnDataAccess;
    return (attributes & (kSparse | kCompressed)) != 0 && (attributes & elsewhere) == 0;
}
