#pragma once
// Whether a file seen through ntfs-3g holds no cluster at all, so that its bytes are all
// zeros without a read.

#include <sys/stat.h>

// True only when every byte of the open regular file `fd` (described by `file`) is a
// zero that NTFS does not store; false whenever that is not known for sure.
bool Ntfs3gHoldsNoCluster(int fd, const struct stat& file);
