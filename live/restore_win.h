// A kept copy put back on the running Windows: the file where its record says it stood,
// or into a folder an administrator names to look at it, and the start-up values
// removed with it. A record lies in a folder that others than this program may have
// written, so it is read as a stranger's: nothing already there is ever overwritten,
// the file is put back only through plain folders that stay held in place meanwhile,
// and a value only into the start-up key it was removed from.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "quarantine_record.h"
#include "quarantine_writer.h"

// What came of putting one thing back; the programs word it.
enum class TRestoreOutcome {
    Restored,    // put back (the file's bytes, times and attributes; the value)
    Taken,       // a file, folder or value of that name is there now: left untouched
    Link,        // a folder on the way, or the file made, is a link or lies elsewhere
    NotAFolder,  // a step on the way is a file
    NoFolder,    // a folder on the way is missing (none is made)
    Failed,      // the system refused (its code in `error`), or the record names no place
                 // this program puts anything back to (ERROR_BAD_PATHNAME)
    CopyFault,   // the copy is not the file it was: `fault` says why; nothing is left
    BadType,     // a value of another type than REG_SZ or REG_EXPAND_SZ: not put back
};

struct TFileRestore {
    TRestoreOutcome outcome = TRestoreOutcome::Failed;
    DWORD error = 0;                            // the system's code, for Failed
    TRestoreFault fault = TRestoreFault::None;  // for CopyFault
    // The file written (Restored); else the step or the name concerned, as a drive path.
    std::wstring path;
};

// Puts the copy back at record.OriginalPath: each folder from the drive root down must
// be a plain folder where its path says, and is held without sharing its deletion until
// the end; the file is made new (CREATE_NEW, never through a link), filled from the copy
// unscrambled and held to the record's size and hash, flushed, then given the record's
// times and its READONLY, HIDDEN, SYSTEM, ARCHIVE and NOT_CONTENT_INDEXED attributes.
// A file not put back whole is deleted through its handle.
TFileRestore RestoreFile(const TQuarantineRecord& record, TByteSource& scrambledCopy);

// Writes the copy, unscrambled and held to the record's size and hash, as a plain file
// named ID_NAME (the record's identifier, the last name of its path) in `folder`, the
// full path of an existing folder that is itself no link or other reparse point (the
// steps above it are the caller's choice; a relative path is Failed, ERROR_BAD_PATHNAME).
// Never overwrites; no times or attributes are given back.
// Restored with `path` the folder as given, a backslash and the name written.
TFileRestore RestoreFileInto(const TQuarantineRecord& record, TByteSource& scrambledCopy,
                             const std::wstring& folder);

struct TValueRestore {
    TRestoreOutcome outcome = TRestoreOutcome::Failed;
    DWORD error = 0;    // the system's code, for Failed
    std::wstring name;  // the value's
};

// Puts back each start-up value of the record, in its order, into the machine's Run key
// of the value's view (32 or 64; 32-bit Windows has one view), which must exist: a value
// of that name there now is Taken and left as it is; only REG_SZ and REG_EXPAND_SZ are
// put back, with the bytes the record holds.
std::vector<TValueRestore> RestoreValues(const TQuarantineRecord& record);
