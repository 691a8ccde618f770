/*
 * Reads a folder's entries with their kinds, either handed one by one to a callback or gathered in
 * a sorted vector. VisitFolder holds the folder open in a TFolderStream, asks KindOf about each
 * entry and calls the visitor in whatever order the system lists them. ListFolder is a visitor on
 * top of it that collects paths and sorts them afterwards.
 */
#include "cli_folder.h"
#include "folder_visit_posix.h"

#include "quiet_open_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// An open folder listing; closes its descriptor on leaving.
class TFolderStream {
  public:
    explicit TFolderStream(const fs::path& folder) {
        const int fd = OpenQuietly(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // fdopendir takes the descriptor over only when it succeeds, and closedir then closes it.
        // After a failure it still has to be closed here, or it would leak.
        if (fd >= 0 && (stream_ = ::fdopendir(fd)) == nullptr) {
            ::close(fd);
        }
    }
    ~TFolderStream() {
        if (stream_ != nullptr) {
            ::closedir(stream_);
        }
    }
    // A copy would make two owners call closedir on the same stream.
    TFolderStream(const TFolderStream&) = delete;
    TFolderStream& operator=(const TFolderStream&) = delete;

    DIR* Get() const { return stream_; }

  private:
    DIR* stream_ = nullptr;
};

// The kind of the entry `name` of the folder open as `folder`, as `type` gives it
// or, where the listing does not tell, as the entry itself says.
std::optional<TEntryKind> KindOf(int folder, const char* name, unsigned char type) {
    switch (type) {
        case DT_DIR:
            return TEntryKind::Folder;
        case DT_REG:
            return TEntryKind::File;
        case DT_LNK:
            return TEntryKind::Link;
        // Some file systems leave the type out of the listing; only then is the entry itself
        // looked up, which costs one more call.
        case DT_UNKNOWN:
            break;
        default:
            return TEntryKind::Other;
    }
    struct stat info {};
    // Looked up relative to the open folder, so the answer holds even if the folder's path is
    // renamed meanwhile. Without AT_SYMLINK_NOFOLLOW a link would be given the kind of its target.
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::nullopt;
    }
    return S_ISDIR(info.st_mode)   ? TEntryKind::Folder
           : S_ISREG(info.st_mode) ? TEntryKind::File
           : S_ISLNK(info.st_mode) ? TEntryKind::Link
                                   : TEntryKind::Other;
}

}  // namespace

bool VisitFolder(const fs::path& folder,
                 const std::function<void(std::string_view name, TEntryKind kind)>& visit) {
    TFolderStream stream(folder);
    if (stream.Get() == nullptr) {
        return false;
    }
    for (;;) {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end.
        // It is cleared before each call because the visitor or KindOf may have set it since the
        // last one.
        errno = 0;
        const dirent* entry = ::readdir(stream.Get());
        if (entry == nullptr) {
            return errno == 0;
        }
        // The name points into the entry, which the next readdir may overwrite: a visitor must
        // copy what it keeps, as ListFolder does by building a path.
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        if (const std::optional<TEntryKind> kind =
                KindOf(::dirfd(stream.Get()), entry->d_name, entry->d_type)) {
            visit(name, *kind);
        }
    }
}

// The kind the listing gave, kept: no entry is looked up again to be sorted out.
bool ListFolder(const fs::path& folder, std::vector<TListedEntry>& entries) {
    const bool complete = VisitFolder(folder, [&](std::string_view name, TEntryKind kind) {
        const TListedKind listed = kind == TEntryKind::File     ? TListedKind::File
                                   : kind == TEntryKind::Folder ? TListedKind::Folder
                                   : kind == TEntryKind::Link   ? TListedKind::Link
                                                                : TListedKind::Other;
        entries.push_back({folder / name, listed});
    });
    // Sorts the whole vector, so entries it held before the call are mixed in. Names compare byte
    // by byte: "B" comes before "a". After a failed listing, what was read so far is still there,
    // sorted, with false returned.
    std::sort(entries.begin(), entries.end(), [](const TListedEntry& a, const TListedEntry& b) {
        return a.path.filename().native() < b.path.filename().native();
    });
    return complete;
}
