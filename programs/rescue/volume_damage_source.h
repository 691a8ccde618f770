#pragma once
// The mounted volume as scourwell-rescue --degats walks it (run/damage_walk's
// TDamageSource): every folder opened relative to its parent's descriptor, never
// through a link (O_NOFOLLOW) and never onto another mount, each folder of a branch
// checked as the same device and inode it was first opened as. Only a bounded number
// of folders stay open, whatever the depth: the branch's top, its last few levels and
// a few levels spaced between them; a folder whose descriptor went is opened again
// from the nearest one still open, level by level, each level checked.

#include "damage_walk.h"

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class TVolumeDamageSource : public TDamageSource {
  public:
    // `root`: the volume's real path (no link on the way); `top`: its text as the walk
    // names it, "C:\".
    TVolumeDamageSource(std::filesystem::path root, std::wstring top);
    ~TVolumeDamageSource() override;
    TVolumeDamageSource(const TVolumeDamageSource&) = delete;
    TVolumeDamageSource& operator=(const TVolumeDamageSource&) = delete;

    TResolvedFolder Resolve(const std::wstring& folder) override;
    TFolderFault List(const std::wstring& folder, std::vector<TDamageEntry>& entries) override;
    std::optional<std::string> ReadStart(const std::wstring& folder, const std::wstring& resolved,
                                         const std::wstring& name, std::size_t most) override;

    // The mounted path of `path`, a folder or file the walk has just named.
    std::filesystem::path Mounted(const std::wstring& path) const;
    // The most folders held open at once so far.
    std::size_t MostOpen() const { return mostOpen_; }

  private:
    struct TLevel {
        std::string name;  // as the volume spells it; "" for the root
        dev_t device = 0;
        ino_t inode = 0;
        int fd = -1;
        std::size_t textEnd = 0;  // the end of its text in text_
    };
    struct TPlace {
        std::size_t level;
        std::wstring rest;  // the one name after the level's text, without its backslash
    };

    std::optional<TPlace> Place(const std::wstring& path) const;
    TFolderFault OpenRoot();
    TFolderFault Reach(std::size_t level);
    TFolderFault Enter(std::size_t parent, const std::wstring& name);
    void Truncate(std::size_t levels);
    void Keep(std::size_t level, int fd);
    void CloseBeyondBound();
    bool OnTheVolume(int at, const char* name, int flags) const;

    std::filesystem::path root_;
    std::wstring top_;
    std::vector<TLevel> branch_;
    std::wstring text_;              // the text of the branch's last level
    std::vector<std::size_t> open_;  // the levels holding a descriptor, in order
    std::size_t mostOpen_ = 0;
    dev_t device_ = 0;
    std::uint64_t mount_ = 0;
};
