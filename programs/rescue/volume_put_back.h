#pragma once
// A kept copy given back to the mounted volume where Windows had the file: the record's
// path on the installation's own drive, each folder on the way found in any case as
// Windows names it, opened from its parent without following a link and on the volume
// itself, the file made new (never over an entry, nor beside a name Windows would take
// for the same), its bytes checked against the record as they are written, then its
// times and NTFS attributes. Anything short of that leaves nothing at the path.

#include "quarantine_record.h"
#include "quarantine_writer.h"
#include "windows_volume.h"

#include <filesystem>
#include <string>

enum class TPutBackFault {
    None,
    OtherDrive,  // the path is on another drive than the installation's
    Missing,     // a folder on the way is not on the volume
    Link,        // a folder on the way is a symbolic link (a junction, for ntfs-3g)
    NotAFolder,  // a folder on the way is a file
    OtherMount,  // something else is mounted over a folder on the way
    Unopened,    // a folder on the way could not be opened or listed
    Taken,       // the folder holds the file's name already, in some case
    Create,      // the file could not be made, or made to last
    Copy,        // the copy did not give the file back (TRestoreFault says why)
    Times,       // its modification and access times could not be set
    Attributes,  // its NTFS attributes could not be set
};

struct TPutBack {
    TPutBackFault fault = TPutBackFault::None;
    TRestoreFault copy = TRestoreFault::None;  // with TPutBackFault::Copy
    int error = 0;                             // errno, where the system told one
    std::wstring where;                        // the folder at fault as Windows names it
    std::filesystem::path mounted;             // the file, or the folder at fault, as mounted
};

// The NTFS attributes given back with a file: read-only, hidden, system and archive.
inline constexpr std::uint32_t kAttributesPutBack = 0x1 | 0x2 | 0x4 | 0x20;

// Puts the file of `record` back from its copy, open at `data`.
TPutBack PutFileBack(const TInstallation& installation, const TQuarantineRecord& record, int data);
