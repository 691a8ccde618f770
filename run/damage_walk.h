// The walk that looks for the documents the worm's payload overwrote: whole drives and
// trees, every folder resolved once and walked once, no link or reparse point entered,
// and only files whose listed size may be a destroyed document opened and read. Free of
// Win32: the console cleaner gives it the system's folders, a test gives it fakes. It
// changes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One entry of a folder's listing.
struct TDamageEntry {
    std::wstring name;
    std::uint64_t size = 0;
    bool folder = false;
    bool link = false;  // a link, junction or other reparse point: never entered or read
};

// The folders and files the walk reads.
class TDamageSource {
  public:
    virtual ~TDamageSource() = default;
    // Where `folder` (ending in a backslash) really leads, ending in a backslash;
    // nullopt when it cannot be opened.
    virtual std::optional<std::wstring> Resolve(const std::wstring& folder) = 0;
    // The entries of `folder`, "." and ".." left out; false when it cannot be listed.
    virtual bool List(const std::wstring& folder, std::vector<TDamageEntry>& entries) = 0;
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
};

// What the walk tells as it goes.
class TDamageView {
  public:
    virtual ~TDamageView() = default;
    // A destroyed document, its path as walked.
    virtual void Destroyed(const std::wstring& path) = 0;
    // A folder passed over: it could not be listed, or a link took its place.
    virtual void PassedOver(const std::wstring& folder) = 0;
    // A file of a destroyed document's size that was not read: it could not be opened,
    // or, once opened, it was a link or lay elsewhere.
    virtual void NotRead(const std::wstring& path) = 0;
    // After each folder listed, with the counts so far: the view decides whether to show them.
    virtual void Progress(const TDamageTally& tally) = 0;
};

// Walks each of `tops` (each ending in a backslash) with its subfolders, in order,
// each folder before its subfolders. Every top is resolved at the start; a subfolder
// is resolved when it is reached and walked only when it leads where its parent's
// listing said (parent + name); a folder that resolves to one already walked is not
// walked again. A top that cannot be resolved counts as unlisted.
TDamageTally WalkForDamage(TDamageSource& source, TDamageView& view, std::span<const std::wstring> tops);
