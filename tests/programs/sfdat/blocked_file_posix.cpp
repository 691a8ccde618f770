/*
 * Makes a named pipe, which outlives the object because the destructor removes nothing.
 */
#include "blocked_file.h"

#include <sys/stat.h>

#include <stdexcept>

TBlockedFile::TBlockedFile(const std::filesystem::path& path) {
    if (mkfifo(path.c_str(), 0600) != 0) {
        throw std::runtime_error("cannot make a named pipe");
    }
}

TBlockedFile::~TBlockedFile() = default;
