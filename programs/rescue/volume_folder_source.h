#pragma once
// The mounted volume as the rescue tool's virus walk reads it (run/sweep's
// TFolderSource): the folders kRescueRun names, found on the volume in any case, each
// opened name by name from the volume's root without following a link, its files listed
// in name order and each opened relative to the folder's descriptor (O_NOFOLLOW). A
// folder that is a link, or over which something else is mounted, is passed over and
// said so, and so is a file with something else mounted over it; hidden and system files
// are examined like any other. A file opened to be erased is erased through
// volume_erase, only while it is still the file read.

#include "sweep.h"
#include "volume_erase.h"
#include "volume_mounts.h"
#include "windows_volume.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A file of the volume as the walk opened it: read through this opening, and erased
// (EraseFile) only when the entry at its path is still the file read.
class TVolumeFile : public TOpenedFile {
  public:
    TVolumeFile(std::filesystem::path mounted, const TFileIdentity& identity, bool forErase)
        : mounted_(std::move(mounted)), identity_(identity), forErase_(forErase) {}

    TReadOnlyFile& Contents() override { return contents_; }
    TErase Erase() override;

    // The same file, closed, kept to be erased after the walk.
    std::unique_ptr<TVolumeFile> Kept() const {
        return std::make_unique<TVolumeFile>(mounted_, identity_, forErase_);
    }
    const std::filesystem::path& Mounted() const { return mounted_; }
    // What the file was when it was scanned.
    const TFileIdentity& Identity() const { return identity_; }
    // Has Erase keep a copy through `keep` first, and erase only once it is whole.
    void KeepCopyBeforeErase(TKeepCopy keep) { keep_ = std::move(keep); }
    // What the last Erase added to its outcome.
    const TEraseNote& Note() const { return note_; }

  private:
    std::filesystem::path mounted_;
    TFileIdentity identity_;
    bool forErase_;
    TReadOnlyFile contents_;
    TEraseNote note_;
    TKeepCopy keep_;
};

class TVolumeFolderSource : public TFolderSource {
  public:
    explicit TVolumeFolderSource(const TInstallation& installation);

    // The folders to walk, in kRescueRun's order, each as Windows names it.
    const std::vector<TMoreFolder>& Folders() const { return folders_; }
    // The mounted path of a folder to walk or of the file last listed, as the walk names
    // it; the volume's root for any other.
    std::filesystem::path Mounted(const std::wstring& path) const;

    std::wstring WindowsFolder() override;
    std::wstring TempFolder() override;
    std::optional<std::wstring> Resolve(const std::wstring& folder) override;
    std::optional<TUnread> Unresolved(const std::wstring& folder) override;
    std::unique_ptr<TFolderListing> Open(const std::wstring& pattern, const std::wstring& resolved) override;

  private:
    class TListing;
    // A folder to walk: where it is mounted, where it resolved, or why it did not.
    struct TTop {
        std::filesystem::path mounted;
        std::wstring resolved;
        std::optional<TUnread> why;
    };
    // Opens `top`'s folder name by name from the volume's root, never through a link;
    // -1 with `why` (nullopt when it is missing) when it is not to be walked.
    int OpenTop(const TTop& top, std::optional<TUnread>& why) const;
    bool OnTheVolume(const struct statx& info) const { return MountIdentityOf(info) == volume_; }

    const TInstallation& installation_;
    std::vector<TMoreFolder> folders_;
    std::map<std::wstring, TTop> tops_;  // by the folder's Windows text
    std::optional<TMountIdentity> volume_;
    std::wstring lastText_;  // the file last listed, as the walk names it and as mounted
    std::filesystem::path lastMounted_;
};
