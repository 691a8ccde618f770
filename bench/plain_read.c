/* The benchmark's floor: reads every regular file under the given folders in blocks
 * of BLOCK bytes (32000, as the window program reads, or 1 MiB, as the command-line
 * tools do) and does nothing with the bytes. Prints the number of files and bytes read.
 *   plain_read BLOCK FOLDER... */
#define _XOPEN_SOURCE 700
#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static char* block;
static size_t blockSize;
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
    while ((got = read(fd, block, blockSize)) > 0) {
        bytes += got;
    }
    close(fd);
    files++;
    return got < 0;
}

int main(int argc, char** argv) {
    if (argc < 3 || atol(argv[1]) <= 0) {
        fprintf(stderr, "usage: plain_read BLOCK FOLDER...\n");
        return 2;
    }
    blockSize = (size_t)atol(argv[1]);
    block = aligned_alloc(64, (blockSize + 63) / 64 * 64);
    if (block == NULL) {
        return 1;
    }
    for (int i = 2; i < argc; i++) {
        if (nftw(argv[i], ReadOne, 64, FTW_PHYS) != 0) {
            return 1;
        }
    }
    printf("%lld files, %lld bytes\n", files, bytes);
    free(block);
    return 0;
}
