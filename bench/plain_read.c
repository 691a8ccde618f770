/* The benchmark's floor: reads every regular file under the given folders in
 * 32000-byte blocks, as the scanner does, and does nothing with the bytes.
 * Prints the number of files and bytes read. */
#define _XOPEN_SOURCE 700
#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <unistd.h>

enum { kBlockSize = 32000 };

static char block[kBlockSize];
static long long files;
static long long bytes;

static int ReadOne(const char* path, const struct stat* info, int type, struct FTW* where) {
    (void)info;
    (void)where;
    if (type != FTW_F) {
        return 0;
    }
    int fd = open(path, O_RDONLY);
    if (fd < 0) {
        perror(path);
        return 1;
    }
    ssize_t got;
    while ((got = read(fd, block, kBlockSize)) > 0) {
        bytes += got;
    }
    close(fd);
    files++;
    return got < 0;
}

int main(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        if (nftw(argv[i], ReadOne, 64, FTW_PHYS) != 0) {
            return 1;
        }
    }
    printf("%lld files, %lld bytes\n", files, bytes);
    return 0;
}
