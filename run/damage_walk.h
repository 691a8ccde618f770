// The walk that looks for the documents the worm's payload overwrote: whole drives and
// trees, every folder resolved once and walked once, no link or reparse point entered,
// and only files whose listed size may be a destroyed document opened and read. Free of
// Win32: the console cleaner gives it the system's folders, the rescue tool a mounted
// volume, a test fakes. It changes nothing. It keeps no call or descriptor per level
// of a tree: its pending folders are names, and its memory grows with the depth only
// by what the listings along the current branch hold.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Why a folder (or an entry) is not walked, as a source tells it.
enum class TFolderFault {
    None,
    Missing,      // not there: gone since its parent was listed, passed over in silence
    Unreadable,   // there, but it could not be opened, resolved or listed to its end
    TooManyOpen,  // the system's or the program's limit on open files was reached
    Elsewhere,    // a link or another folder took its place
    OtherMount,   // something else is mounted over it: not the volume walked
};

// One entry of a folder's listing.
struct TDamageEntry {
    std::wstring name;
    std::uint64_t size = 0;
    bool folder = false;
    bool link = false;  // a link, junction, other reparse point or device: never entered or read
    // What the source already knows keeps the entry from being walked or read (a mount
    // over it, a look that failed): the walk names it and passes it over.
    TFolderFault fault = TFolderFault::None;
};

// Where a folder leads, or why that cannot be told.
struct TResolvedFolder {
    std::wstring where;  // ending in a backslash, when `fault` is None
    TFolderFault fault = TFolderFault::None;
};

// The folders and files the walk reads.
class TDamageSource {
  public:
    virtual ~TDamageSource() = default;
    // Where `folder` (ending in a backslash) really leads; Missing only when it is not
    // there at all, never for a folder that is there and cannot be resolved.
    virtual TResolvedFolder Resolve(const std::wstring& folder) = 0;
    // The entries of `folder`, "." and ".." left out; None when it was listed to its end.
    virtual TFolderFault List(const std::wstring& folder, std::vector<TDamageEntry>& entries) = 0;
    // At most `most` bytes from the start of the file `name` of `folder`, opened once
    // without following a link and only when it lies in `resolved`; nullopt when it is
    // not read.
    virtual std::optional<std::string> ReadStart(const std::wstring& folder, const std::wstring& resolved,
                                                 const std::wstring& name, std::size_t most) = 0;
};

// What the walk counted.
struct TDamageTally {
    int folders = 0;    // folders listed
    int destroyed = 0;  // destroyed documents found
    int unlisted = 0;   // folders that could not be listed or resolved, passed over
    int unread = 0;     // files of a destroyed document's size that could not be read
    int mounts = 0;     // folders and files with something else mounted over them, passed over
};

// What the walk tells as it goes.
class TDamageView {
  public:
    virtual ~TDamageView() = default;
    // A destroyed document, its path as walked.
    virtual void Destroyed(const std::wstring& path) = 0;
    // A folder passed over (its path ends in a backslash; a file mounted over has none),
    // and why: it could not be listed or resolved, a link took its place, or it is
    // another mount.
    virtual void PassedOver(const std::wstring& path, TFolderFault why) = 0;
    // A file of a destroyed document's size that was not read: it could not be opened,
    // or, once opened, it was a link or lay elsewhere.
    virtual void NotRead(const std::wstring& path) = 0;
    // After each folder listed, with the counts so far: the view decides whether to show them.
    virtual void Progress(const TDamageTally& tally) = 0;
};

// Walks each of `tops` (each ending in a backslash) with its subfolders, in order,
// each folder before its subfolders. Every top is resolved at the start; a subfolder
// is resolved when its parent is listed and walked only when it leads where its
// parent's listing said (parent + name); a folder that resolves to a top already
// walked is not walked again. A top, or a listed subfolder, that cannot be resolved
// is named and counted as unlisted; only a subfolder gone since it was listed is
// passed over in silence.
TDamageTally WalkForDamage(TDamageSource& source, TDamageView& view, std::span<const std::wstring> tops);
