// The folders a run walks, as the system gives them, and their listings.
#pragma once

#include <string>

#include "sweep.h"

// The Windows folder and the temporary folder as the system reports them, or "?"
// when it cannot.
std::wstring GetWindowsFolder();
std::wstring GetTempFolder();

// The system's folders: a listing yields every file that is neither hidden nor a
// system file (read-only, archive and the like are yielded); folders, "." and "..",
// and volume labels are left out, so no subfolder is ever entered.
class TSystemFolders : public TFolderSource {
  public:
    std::wstring WindowsFolder() override { return GetWindowsFolder(); }
    std::wstring TempFolder() override { return GetTempFolder(); }
    std::unique_ptr<TFolderListing> Open(const std::wstring& pattern) override;
};
