#pragma once
// Erasing a scanned file of the mounted volume so that no rename made meanwhile turns
// the erase onto another file: Linux erases only by name, so the entry is first moved
// into a folder of the tool's own, checked there and erased there, or put back.

#include "erase_outcome.h"
#include "volume_files.h"

#include <filesystem>
#include <functional>
#include <string>

// What an erase that did not come to Erased adds to its outcome.
struct TEraseNote {
    std::string why;                   // Refused: the system's reason
    std::filesystem::path strandedAt;  // set when what was moved aside could not be put back: where it is
};

// Erases the file at `path` when it is the file `scanned` identifies. The entry is moved
// (never over another) from its folder, opened once without following a link, into a
// folder the tool makes fresh inside it, mode 0700, which no other user enters (on a
// mount that gives every user every right, no folder of the volume is closed); there it
// must be a regular file with the scanned identity, and only there is it erased. An entry
// that is not the file scanned (Replaced), or that the system refuses to erase (Refused,
// `note.why` saying why), goes back where it was, never over an entry put there
// meanwhile; when even that fails, `note.strandedAt` says where it is. Where the mount
// refuses the erase because the file is read-only, the mark is lifted first and put back
// when the erase still fails, or when other names keep the data (NameOnly): the NTFS
// attribute word where the mount exposes it (ntfs-3g and ntfs3: the
// `system.ntfs_attrib_be` extended attribute), else the owner's write permission (ntfs3
// shows the attribute that way). The folder of its own is removed once empty.
//
// With `keep`, the file is first opened where it lies aside, checked again to be the file
// scanned, and `keep` given that opening to keep a copy of it: only when it says the
// copy is whole is the file erased; else it goes back, Refused, `note.why` its reason.
using TKeepCopy = std::function<bool(int file, std::string& why)>;
TErase EraseFile(const std::filesystem::path& path, const TFileIdentity& scanned, TEraseNote& note,
                 const TKeepCopy& keep = {});
