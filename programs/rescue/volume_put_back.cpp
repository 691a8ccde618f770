#include "volume_put_back.h"

#include "ascii_case.h"
#include "descriptor_posix.h"
#include "folder_stream_at.h"
#include "volume_mounts.h"
#include "volume_new_file.h"
#include "volume_quarantine.h"
#include "wide_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ntfs-3g's attributes of a file, big-endian.
constexpr char kNtfsAttributes[] = "system.ntfs_attrib_be";

// The copy's bytes, read through its descriptor from its start.
class TDescriptorSource : public TByteSource {
  public:
    explicit TDescriptorSource(int fd) : fd_(fd) {}
    std::optional<std::size_t> Read(std::span<std::uint8_t> into) override {
        while (true) {
            const ssize_t got = ::pread(fd_, into.data(), into.size(), at_);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                return std::nullopt;
            }
            at_ += got;
            return static_cast<std::size_t>(got);
        }
    }

  private:
    int fd_;
    off_t at_ = 0;
};

// The entries of the folder open at `folder` that Windows takes for `name`, the one
// spelt exactly first, then in name order; nullopt when it cannot be listed.
std::optional<std::vector<std::string>> NamedAt(int folder, std::string_view name) {
    TFolderStreamAt stream(folder);
    if (!stream.Opened()) {
        return std::nullopt;
    }
    std::vector<std::string> found;
    errno = 0;
    while (const dirent* entry = stream.Next()) {
        if (SameWindowsName(entry->d_name, name)) {
            found.emplace_back(entry->d_name);
        }
        errno = 0;
    }
    if (errno != 0) {
        return std::nullopt;
    }
    std::sort(found.begin(), found.end(), [name](const std::string& a, const std::string& b) {
        return (a == name) != (b == name) ? a == name : a < b;
    });
    return found;
}

// The names of a plain drive path after "X:\".
std::vector<std::string> NamesOf(const std::wstring& path) {
    std::vector<std::string> names;
    std::wstring_view rest = std::wstring_view(path).substr(std::min<std::size_t>(3, path.size()));
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(L'\\'), rest.size());
        names.push_back(WideToUtf8RestoringBytes(std::wstring(rest.substr(0, end))));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return names;
}

// The folder at `step` opened from its parent `at`, never through a link, and on the
// volume; -1 with `put.fault` when not.
int OpenFolderStep(int at, const std::string& step, const TMountIdentity& volume, TPutBack& put) {
    const std::optional<struct statx> look = LookAt(at, step.c_str());
    if (!look) {
        put.error = errno;
        put.fault = errno == ENOENT ? TPutBackFault::Missing : TPutBackFault::Unopened;
        return -1;
    }
    if (S_ISLNK(look->stx_mode)) {
        put.fault = TPutBackFault::Link;
        return -1;
    }
    if (!S_ISDIR(look->stx_mode)) {
        put.fault = TPutBackFault::NotAFolder;
        return -1;
    }
    if (MountIdentityOf(*look) != volume) {
        put.fault = TPutBackFault::OtherMount;
        return -1;
    }
    const int fd = ::openat(at, step.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat opened {};
    if (fd < 0 || ::fstat(fd, &opened) != 0 || opened.st_ino != look->stx_ino) {
        // Changed between the look and the opening: a link put there is still refused.
        put.error = fd < 0 ? errno : 0;
        put.fault = fd < 0 && errno == ELOOP ? TPutBackFault::Link : TPutBackFault::Unopened;
        if (fd >= 0) {
            ::close(fd);
        }
        return -1;
    }
    return fd;
}

// The record's modification and access times on the file, each kept as the record has
// it (a time it does not hold is left as the system set it).
bool SetTimes(int file, const TQuarantineRecord& record) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (const auto access = LinuxTime(record.LastAccessTime)) {
        times[0] = *access;
    }
    if (const auto write = LinuxTime(record.LastWriteTime)) {
        times[1] = *write;
    }
    return ::futimens(file, times) == 0;
}

// The record's read-only, hidden, system and archive attributes, where the mount shows
// NTFS attributes (ntfs-3g); its other attributes stay as the mount made them.
bool SetAttributes(int file, const TQuarantineRecord& record) {
    std::uint8_t bytes[4] = {};
    if (::fgetxattr(file, kNtfsAttributes, bytes, sizeof bytes) != sizeof bytes) {
        return true;  // not ntfs-3g: nothing to set
    }
    std::uint32_t attributes = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
                               std::uint32_t{bytes[2]} << 8 | bytes[3];
    attributes = (attributes & ~kAttributesPutBack) | (record.Attributes & kAttributesPutBack);
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(attributes >> (24 - 8 * i));
    }
    return ::fsetxattr(file, kNtfsAttributes, bytes, sizeof bytes, XATTR_REPLACE) == 0;
}

}  // namespace

TPutBack PutFileBack(const TInstallation& installation, const TQuarantineRecord& record, int data) {
    TPutBack put;
    const std::wstring& path = record.OriginalPath;
    if (path.size() < 3 || AsciiUpper(path.substr(0, 2)) != AsciiUpper(installation.drive)) {
        put.fault = TPutBackFault::OtherDrive;
        return put;
    }
    const std::vector<std::string> names = NamesOf(path);
    put.where = path.substr(0, 2);
    put.mounted = installation.root;
    std::optional<TDescriptor> at;
    at.emplace(::open(installation.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::optional<struct statx> root =
        at->Get() >= 0 ? LookAt(at->Get(), "", AT_EMPTY_PATH) : std::nullopt;
    if (!root || names.empty()) {
        put.fault = TPutBackFault::Unopened;
        return put;
    }
    const TMountIdentity volume = MountIdentityOf(*root);
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        put.where += L'\\' + Utf8ToWideKeepingBytes(names[i]);
        const auto found = NamedAt(at->Get(), names[i]);
        if (!found || found->empty()) {
            put.fault = found ? TPutBackFault::Missing : TPutBackFault::Unopened;
            return put;
        }
        put.mounted /= found->front();
        const int next = OpenFolderStep(at->Get(), found->front(), volume, put);
        if (next < 0) {
            return put;
        }
        at.emplace(next);
    }
    const std::string& name = names.back();
    const auto taken = NamedAt(at->Get(), name);
    put.mounted /= name;
    if (!taken || !taken->empty()) {
        put.fault = taken ? TPutBackFault::Taken : TPutBackFault::Unopened;
        return put;
    }
    TNewFile file(at->Get(), name, 0644);
    if (file.Get() < 0) {
        put.error = errno;
        put.fault = errno == EEXIST ? TPutBackFault::Taken : TPutBackFault::Create;
        return put;
    }
    TDescriptorSource source(data);
    TFileSink sink(file.Get());
    put.copy = Restore(source, record.Salt, {record.Size, record.Sha256}, sink);
    if (put.copy != TRestoreFault::None) {
        put.fault = TPutBackFault::Copy;
        return put;
    }
    if (!SetTimes(file.Get(), record)) {
        put.error = errno;
        put.fault = TPutBackFault::Times;
        return put;
    }
    if (!SetAttributes(file.Get(), record)) {
        put.error = errno;
        put.fault = TPutBackFault::Attributes;
        return put;
    }
    if (!sink.Flush() || ::fsync(at->Get()) != 0) {
        put.error = errno;
        put.fault = TPutBackFault::Create;
        return put;
    }
    file.Keep();
    return put;
}
