// The security every step of the quarantine folder must have: owned by SYSTEM, the
// Administrators or the account the cleaner runs as, and a DACL that lets nobody else
// in. A step is made, or set, with our own: protected, SYSTEM and the Administrators full
// control, handed down to every file and folder made inside.
#pragma once

#include <windows.h>

#include <string>

#include "folder_security_win.h"

// The descriptor a missing step is made with: owner Administrators; DACL, protected,
// SYSTEM and Administrators full control, inherited by files and folders inside.
// Null only when the system cannot build it.
PSECURITY_DESCRIPTOR QuarantineDescriptor();

enum class TSecurityVerdict {
    Ours,  // a trusted owner, the DACL exactly ours and protected
    // A trusted owner, a DACL of another form that still lets nobody else in: each entry
    // allows, names SYSTEM, the Administrators or the running account, and is the
    // folder's own, not handed down from above. Set to ours all the same; taken as it
    // reads back when the system keeps no other (Wine maps a DACL to Unix mode bits).
    Closed,
    Loose,         // a trusted owner, a DACL that lets another in, or none: to be set to ours
    ForeignOwner,  // another owner, who could change the DACL back at will
};

// `runningAccount` is the SID, as text, of the account the cleaner runs as
// (RunningAccount): it owns what the cleaner makes where the system gives no group.
TSecurityVerdict JudgeQuarantineSecurity(const TFolderSecurity& security, const std::wstring& runningAccount);

// The SID, as text, of the account this process runs as; empty when the system does not
// say, which trusts no further owner.
std::wstring RunningAccount();

// Sets the folder open on `handle` (with WRITE_DAC) to our protected DACL, the folder
// alone: nothing inside it is walked or changed. False when the system refuses.
bool SetQuarantineDacl(HANDLE handle);
