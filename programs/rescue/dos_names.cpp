#include "dos_names.h"

#include "wide_text.h"
#include "windows_volume.h"

#include <sys/xattr.h>

#include <array>

namespace {

namespace fs = std::filesystem;

constexpr char kDosName[] = "system.ntfs_dos_name";

// The DOS name of the entry at `path`, or nullopt. Reading an extended attribute
// leaves the entry's access time as it was.
std::optional<std::string> DosName(const fs::path& path) {
    std::array<char, 64> name{};  // an 8.3 name is 12 characters
    const ssize_t length = ::lgetxattr(path.c_str(), kDosName, name.data(), name.size());
    if (length <= 0) {
        return std::nullopt;
    }
    return std::string(name.data(), static_cast<std::size_t>(length));
}

}  // namespace

std::optional<std::wstring> ShortWindowsPath(const TInstallation& installation, const fs::path& mounted) {
    std::wstring path = installation.drive;
    fs::path reached = installation.root;
    bool shortened = false;
    for (const fs::path& name : mounted.lexically_relative(installation.root)) {
        if (name == ".") {
            continue;
        }
        reached /= name;
        const std::optional<std::string> dosName = DosName(reached);
        shortened = shortened || (dosName && *dosName != name.native());
        path += L'\\' + Utf8ToWideKeepingBytes(dosName ? *dosName : name.native());
    }
    return shortened ? std::optional<std::wstring>(path) : std::nullopt;
}
