// The security every step of the quarantine folder must have: owned by SYSTEM or the
// Administrators, and a protected DACL that gives SYSTEM and the Administrators full
// control, handed down to every file and folder made inside, and nobody else anything.
#pragma once

#include <windows.h>

#include "folder_security_win.h"

// The descriptor a missing step is made with: owner Administrators; DACL, protected,
// SYSTEM and Administrators full control, inherited by files and folders inside.
// Null only when the system cannot build it.
PSECURITY_DESCRIPTOR QuarantineDescriptor();

enum class TSecurityVerdict {
    Ours,          // owner SYSTEM or Administrators, the DACL exactly ours and protected
    Loose,         // owner SYSTEM or Administrators, the DACL another: to be set to ours
    ForeignOwner,  // another owner, who could change the DACL back at will
};

TSecurityVerdict JudgeQuarantineSecurity(const TFolderSecurity& security);

// Sets the folder open on `handle` (with WRITE_DAC) to our protected DACL, the folder
// alone: nothing inside it is walked or changed. False when the system refuses.
bool SetQuarantineDacl(HANDLE handle);
