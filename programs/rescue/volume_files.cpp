/*
 * Reads a hive in two steps and writes new files, handing failures back as text in `why`.
 * ReadHiveQuietly takes the first block, works out the hive's length from it, then has ReadUpTo
 * extend the same string from where the file's position stands. WriteNewFile writes the bytes it
 * is given and can have CopyTail add the rest of another file, with bytes.size() as the offset in
 * both. SystemReason reads errno, so it has to run before another call can change it.
 */
#include "volume_files.h"

#include "bcs_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace {

std::string SystemReason() {
    return std::strerror(errno);
}

// Appends to `bytes`, from `file`, until it holds `size` bytes or the file ends.
bool ReadUpTo(TReadOnlyFile& file, std::string& bytes, std::size_t size, std::string& why) {
    std::array<char, 65536> block{};
    while (bytes.size() < size) {
        std::size_t got = 0;
        // Asking for no more than is missing keeps the file's position equal to bytes.size(),
        // which lets a second call with a larger size carry on without a seek.
        if (const int error = file.Read(block.data(), std::min(block.size(), size - bytes.size()), got);
            error != 0) {
            why = std::strerror(error);
            return false;
        }
        // The file's end is still a success: callers tell a short file by the length of `bytes`.
        if (got == 0) {
            break;
        }
        bytes.append(block.data(), got);
    }
    return true;
}

// A hive's base block: its length, its signature and where it gives the length of the
// bins that follow it, a 32-bit little-endian word.
constexpr std::size_t kBaseBlock = 0x1000;
constexpr char kHiveSignature[] = "regf";
constexpr std::size_t kBinsLengthAt = 0x28;

std::uint32_t LittleEndianWord(const std::string& bytes, std::size_t at) {
    std::uint32_t word = 0;
    // Goes from the highest byte down: 00 20 00 00 gives 0x2000. The caller makes sure that at + 4
    // bytes are there.
    for (std::size_t i = 4; i-- > 0;) {
        word = (word << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return word;
}

// Copies `from`'s bytes past `offset` to the end of `to` at that offset, a block of
// zeros as a hole.
bool CopyTail(const std::filesystem::path& from, std::size_t offset, int to, std::string& why) {
    TReadOnlyFile file;
    if (!file.Open(from) ||
        ::lseek(static_cast<int>(file.Native()), static_cast<off_t>(offset), SEEK_SET) < 0) {
        why = SystemReason();
        return false;
    }
    std::array<char, 65536> block{};
    off_t end = static_cast<off_t>(offset);
    for (;;) {
        std::size_t got = 0;
        if (const int error = file.Read(block.data(), block.size(), got); error != 0) {
            why = std::strerror(error);
            return false;
        }
        if (got == 0) {
            break;
        }
        const bool zeros = std::all_of(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got),
                                       [](char byte) { return byte == 0; });
        if (!zeros &&
            (::lseek(to, end, SEEK_SET) < 0 || !WriteAll(to, std::string_view(block.data(), got)))) {
            why = SystemReason();
            return false;
        }
        // Counts skipped zeros too, so the next write seeks past them and leaves the hole.
        end += static_cast<off_t>(got);
    }
    // A hole at the very end has no write after it to lengthen the file: with offset 8192 and
    // 65536 zeros, only this brings it to 73728 bytes.
    if (::ftruncate(to, end) != 0) {
        why = SystemReason();
        return false;
    }
    return true;
}

}  // namespace

TFileIdentity TFileIdentity::Of(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

bool TFileIdentity::operator==(const TFileIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<std::string> ReadHiveQuietly(const std::filesystem::path& path, std::string& why,
                                           std::size_t limit) {
    TReadOnlyFile file;  // opened without touching the access time
    if (!file.Open(path)) {
        why = SystemReason();
        return std::nullopt;
    }
    std::string bytes;
    if (!ReadUpTo(file, bytes, kBaseBlock, why)) {
        return std::nullopt;
    }
    if (bytes.size() < kBaseBlock || !bytes.starts_with(kHiveSignature)) {
        return bytes;
    }
    // A base block may claim more than its file holds: the file's end ends the hive.
    const std::uint64_t declared = std::uint64_t{kBaseBlock} + LittleEndianWord(bytes, kBinsLengthAt);
    // Summed in 64 bits, a declared length near 4 GiB does not wrap. One byte over the limit is
    // enough to prove the hive too large, while a file that claims more than it holds still
    // passes.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(declared, limit + 1ULL));
    if (!ReadUpTo(file, bytes, wanted, why)) {
        return std::nullopt;
    }
    if (bytes.size() > limit) {
        why = "elle dépasse " + std::to_string(limit) + " octets";
        return std::nullopt;
    }
    return bytes;
}

bool WriteNewFile(const std::filesystem::path& path, const std::string& bytes, std::string& why,
                  const std::filesystem::path* tailOf) {
    // O_EXCL makes an existing file fail here, before the unlink below could remove it.
    const TDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (file.Get() < 0) {
        why = SystemReason();
        return false;
    }
    bool whole = WriteAll(file.Get(), bytes);
    if (!whole) {
        why = SystemReason();
    } else if (tailOf) {
        whole = CopyTail(*tailOf, bytes.size(), file.Get(), why);
    }
    // A delayed write error may only show at the flush, so the copy counts as whole only after it.
    if (whole && ::fsync(file.Get()) != 0) {
        why = SystemReason();
        whole = false;
    }
    if (!whole) {
        ::unlink(path.c_str());
    }
    return whole;
}

bool FlushToDisk(const std::filesystem::path& path) {
    // Read-only is enough for fsync, and a folder cannot be opened for writing.
    const TDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return file.Get() >= 0 && ::fsync(file.Get()) == 0;
}
