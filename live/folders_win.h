// The folders a run walks, as the system gives them, and their listings.
#pragma once

#include <string>
#include <vector>

#include "sweep.h"

// The Windows folder and the temporary folder as the system reports them, or "?"
// when it cannot.
std::wstring GetWindowsFolder();
std::wstring GetTempFolder();
// The folder as given, and in its long and its short form, each ending in a backslash:
// one folder may be written either way (C:\DOCUME~1\ or C:\Documents and Settings\).
std::vector<std::wstring> FolderSpellings(const std::wstring& folder);
// Whether one of `spellings` spells `folder` in one of its forms, ASCII letters compared
// without case.
bool SpellsFolder(const std::vector<std::wstring>& spellings, const std::wstring& folder);

// Whether `path` is a folder that is there (whether or not the run may open it).
bool IsFolderPath(const std::wstring& path);

// The full path of the running program; "" when the system does not give it.
std::wstring ProgramPath();

// The temporary folder of every user profile the machine's profile list names (in its
// 64-bit view, where 64-bit Windows keeps it), each ending in a backslash, as
// ProfileTempFolder finds it (AppData\Local\Temp, or Local Settings\Temp on Windows
// XP). Profiles whose path cannot be read, or is not a full path once its variables
// are expanded, are left out. Each is to be reached from its profile through no link
// (linkFreeBelow): the profile's owner may make any step of that path a link.
std::vector<TMoreFolder> ProfileTempFolders();

// The system's folders, for the run `run` (kWindowRun, kConsoleRun): a listing yields
// every file but hidden and system ones, which only a run that examines them gets
// (read-only, archive and the like are yielded); folders, "." and "..", and volume
// labels are left out, so no subfolder is entered through it. A listing that the
// system refuses, or that breaks off, Failed; one of a folder gone meanwhile is empty.
class TSystemFolders : public TFolderSource {
  public:
    explicit TSystemFolders(const TRunFolders& run) : TFolderSource(run) {}
    std::wstring WindowsFolder() override { return GetWindowsFolder(); }
    std::wstring TempFolder() override { return GetTempFolder(); }
    std::optional<std::wstring> Resolve(const std::wstring& folder) override;
    bool IsFolder(const std::wstring& folder) override;
    std::unique_ptr<TFolderListing> Open(const std::wstring& pattern, const std::wstring& resolved) override;
    // Every subfolder but "." and ".." and reparse points (a junction or a link may
    // lead back up or off the volume); hidden ones too, where a worm may hide.
    std::optional<std::vector<std::wstring>> Subfolders(const std::wstring& folder) override;
};
