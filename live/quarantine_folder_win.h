// The machine's quarantine, %ProgramData%\Brindlecove\Scourwell\Quarantaine: where a
// cleaning keeps a scrambled copy of each file before it erases it. The cleaners run as
// SYSTEM or an administrator, and any user may make folders in ProgramData, so each
// step of the path is made or taken only once it is safe: a plain folder, where its path
// says, owned by SYSTEM, the Administrators or the account the cleaner runs as, and open
// to them alone.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "owned_handle_win.h"

// Why the quarantine folder was not opened; the programs word it.
enum class TQuarantineRefusal {
    NoProgramData,  // the system did not say where ProgramData is, or it cannot be opened
    Failed,         // a step could not be made or opened (the system's code in `error`)
    Link,           // a step is a link or another reparse point
    NotAFolder,     // a step is a file
    Elsewhere,      // a step, once open, lies elsewhere than its path says
    ForeignOwner,   // a step is owned by another than SYSTEM, the Administrators or the running account
    NotTightened,   // a step's DACL lets another in and could not be set to ours, or read back so
};

// The quarantine folder, open, and each step above it held open without sharing
// deletion, so that none can be renamed, removed or replaced while this object lives.
class TQuarantineFolder {
  public:
    TQuarantineFolder(std::vector<TOwnedHandle> steps, std::wstring path)
        : steps_(std::move(steps)), path_(std::move(path)) {}

    // The Quarantaine folder itself, open with READ_CONTROL and WRITE_DAC.
    HANDLE Handle() const { return steps_.back().Get(); }
    // Its final path, \\?\C:\ProgramData\Brindlecove\Scourwell\Quarantaine.
    const std::wstring& Path() const { return path_; }

  private:
    std::vector<TOwnedHandle> steps_;
    std::wstring path_;
};

struct TQuarantineOpening {
    std::optional<TQuarantineFolder> folder;  // set when opened
    TQuarantineRefusal refusal = TQuarantineRefusal::Failed;
    std::wstring step;  // the path of the step refused (ProgramData's for NoProgramData)
    DWORD error = 0;    // the system's code, for Failed
};

// Opens the quarantine folder under the ProgramData folder that the system names
// (SHGetKnownFolderPath), making each missing step.
TQuarantineOpening OpenQuarantineFolder();

// The same under `programData` in its place.
TQuarantineOpening OpenQuarantineFolderUnder(const std::wstring& programData);
