#include "volume_folder_source.h"

#include "descriptor_posix.h"
#include "folder_stream_at.h"
#include "quiet_open_posix.h"
#include "wide_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

namespace fs = std::filesystem;

// The folders come from FoldersToScan, which finds kRescueRun's on the volume in any
// case (a case-sensitive volume may hold several spellings): the walk is given them all
// as folders of its own, and only takes whether hidden and system files are examined
// from here. A volume's listing could not tell them without reading each file's NTFS
// attributes, and does not pass over them.
constexpr TRunFolders kVolumeRun{{}, false, false, kRescueRun.hiddenAndSystem};
static_assert(kVolumeRun.hiddenAndSystem);

// Why a folder could not be opened: missing (nullopt) or not listed.
std::optional<TUnread> FolderFault(int error) {
    return error == ENOENT ? std::nullopt : std::optional(TUnread::Unlisted);
}

// Where a folder lies, as the walk compares folders: its device and inode.
std::wstring ResolvedText(const struct stat& info) {
    return std::to_wstring(info.st_dev) + L":" + std::to_wstring(info.st_ino) + L"\\";
}

}  // namespace

TErase TVolumeFile::Erase() {
    note_ = {};
    if (!forErase_) {
        note_.why = "ouvert pour la lecture seulement";
        return TErase::Refused;
    }
    return EraseFile(mounted_, identity_, note_, keep_);
}

// One folder's regular files, listed whole when it is opened and given in name order;
// what it lists is opened relative to the folder's descriptor.
class TVolumeFolderSource::TListing : public TFolderListing {
  public:
    TListing(TVolumeFolderSource& source, int folder, fs::path mounted, std::wstring text)
        : source_(source), folder_(folder), mounted_(std::move(mounted)), text_(std::move(text)) {
        if (folder_.Get() < 0) {
            failed_ = true;
            return;
        }
        TFolderStreamAt stream(folder_.Get());
        failed_ = !stream.Opened();
        errno = 0;
        while (!failed_) {
            const dirent* found = stream.Next();
            if (found == nullptr) {
                failed_ = errno != 0;
                break;
            }
            const std::string_view name = found->d_name;
            if (name == "." || name == "..") {
                continue;
            }
            // A link is not followed (it may lead off the volume), nor is anything but a
            // regular file read; one gone meanwhile is passed over.
            const std::optional<struct statx> info = LookAt(folder_.Get(), found->d_name);
            if (info && S_ISREG(info->stx_mode)) {
                entries_.push_back({std::string(name), info->stx_size, !source_.OnTheVolume(*info)});
            }
            errno = 0;
        }
        if (failed_) {
            entries_.clear();
        }
        std::sort(entries_.begin(), entries_.end(),
                  [](const TEntry& a, const TEntry& b) { return a.name < b.name; });
    }

    bool Next(TListedFile& file) override {
        if (next_ == entries_.size()) {
            return false;
        }
        const TEntry& entry = entries_[next_++];
        file.name = Utf8ToWideKeepingBytes(entry.name);
        file.size = entry.size;
        source_.lastText_ = text_ + file.name;
        source_.lastMounted_ = mounted_ / entry.name;
        return true;
    }
    bool Failed() const override { return failed_; }

    std::unique_ptr<TOpenedFile> OpenFile(const TListedFile&, bool forErase, TUnread& why) override {
        const TEntry& entry = entries_[next_ - 1];
        if (entry.otherMount) {
            why = TUnread::OtherMount;
            return nullptr;
        }
        // O_NONBLOCK: a pipe put in the file's place does not hold the open; a regular
        // file's reads ignore it.
        TDescriptor file(
            OpenQuietlyAt(folder_.Get(), entry.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};
        why = TUnread::Failed;
        if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
            return nullptr;
        }
        if (const auto look = LookAt(file.Get(), "", AT_EMPTY_PATH); !look || !source_.OnTheVolume(*look)) {
            why = look ? TUnread::OtherMount : TUnread::Failed;
            return nullptr;
        }
        // Read through the descriptor that told its identity: what is erased later is
        // this very file, or nothing.
        auto opened = std::make_unique<TVolumeFile>(mounted_ / entry.name, TFileIdentity::Of(info), forErase);
        opened->Contents().Adopt(::fcntl(file.Get(), F_DUPFD_CLOEXEC, 0));
        if (!opened->Contents().IsOpen()) {
            return nullptr;
        }
        return opened;
    }

  private:
    struct TEntry {
        std::string name;  // as the volume spells it
        std::uint64_t size = 0;
        bool otherMount = false;
    };

    TVolumeFolderSource& source_;
    TDescriptor folder_;
    fs::path mounted_;
    std::wstring text_;
    std::vector<TEntry> entries_;
    std::size_t next_ = 0;
    bool failed_ = false;
};

TVolumeFolderSource::TVolumeFolderSource(const TInstallation& installation)
    : TFolderSource(kVolumeRun), installation_(installation) {
    for (const fs::path& folder : FoldersToScan(installation)) {
        std::wstring text = WindowsPath(installation, folder) + L'\\';
        if (tops_.emplace(text, TTop{folder, {}, {}}).second) {
            folders_.push_back({std::move(text), false});
        }
    }
    if (const auto root = LookAt(AT_FDCWD, installation.root.c_str())) {
        volume_ = MountIdentityOf(*root);
    }
}

fs::path TVolumeFolderSource::Mounted(const std::wstring& path) const {
    if (const auto top = tops_.find(path); top != tops_.end()) {
        return top->second.mounted;
    }
    return path == lastText_ ? lastMounted_ : installation_.root;
}

std::wstring TVolumeFolderSource::WindowsFolder() {
    return WindowsPath(installation_, installation_.windows);
}

std::wstring TVolumeFolderSource::TempFolder() {
    return L"?";  // no account runs on a volume seen from Linux
}

std::optional<std::wstring> TVolumeFolderSource::Resolve(const std::wstring& folder) {
    const auto found = tops_.find(folder);
    if (found == tops_.end()) {
        return std::nullopt;
    }
    TTop& top = found->second;
    const TDescriptor fd(OpenTop(top, top.why));
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0) {
        top.why = fd.Get() < 0 ? top.why : TUnread::Unlisted;
        return std::nullopt;
    }
    top.resolved = ResolvedText(info);
    return top.resolved;
}

std::optional<TUnread> TVolumeFolderSource::Unresolved(const std::wstring& folder) {
    const auto found = tops_.find(folder);
    return found == tops_.end() ? std::nullopt : found->second.why;
}

std::unique_ptr<TFolderListing> TVolumeFolderSource::Open(const std::wstring& pattern,
                                                          const std::wstring& resolved) {
    const std::wstring folder = pattern.substr(0, pattern.size() - 3);  // less "*.*"
    const auto found = tops_.find(folder);
    int fd = -1;
    if (found != tops_.end()) {
        std::optional<TUnread> why;
        fd = OpenTop(found->second, why);
        // Opened again, it must be the folder that resolved at the start.
        struct stat info {};
        if (fd >= 0 && (::fstat(fd, &info) != 0 || ResolvedText(info) != resolved)) {
            ::close(std::exchange(fd, -1));
        }
    }
    const fs::path mounted = found != tops_.end() ? found->second.mounted : installation_.root;
    return std::make_unique<TListing>(*this, fd, mounted, folder);
}

int TVolumeFolderSource::OpenTop(const TTop& top, std::optional<TUnread>& why) const {
    why = TUnread::Unlisted;
    const fs::path relative = top.mounted.lexically_relative(installation_.root);
    if (!volume_ || relative.empty() || *relative.begin() == "..") {
        return -1;
    }
    // Each folder on the way replaces the one before: one descriptor held, whatever the depth.
    std::optional<TDescriptor> at;
    at.emplace(OpenQuietly(installation_.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (at->Get() < 0) {
        return -1;
    }
    const std::vector<fs::path> names(relative.begin(), relative.end());
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        const int next =
            OpenQuietlyAt(at->Get(), names[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            why = FolderFault(errno);
            return -1;
        }
        at.emplace(next);
    }
    // The folder itself: a link is named, never followed, and so is another mount.
    const char* name = names.back().c_str();
    const std::optional<struct statx> info = LookAt(at->Get(), name);
    if (!info) {
        why = FolderFault(errno);
        return -1;
    }
    if (S_ISLNK(info->stx_mode)) {
        why = TUnread::Link;
        return -1;
    }
    if (!OnTheVolume(*info)) {
        why = TUnread::OtherMount;
        return -1;
    }
    const int fd = OpenQuietlyAt(at->Get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        why = FolderFault(errno);
        return -1;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || opened.st_ino != info->stx_ino) {
        ::close(fd);
        return -1;
    }
    why = std::nullopt;
    return fd;
}
