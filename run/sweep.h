// ScanSweep: the walk over the folders that every run makes, file by file, with its
// counts, report lines and, where there is a screen, its progress. Free of windows: a
// front end gives it its report, its progress display if it has one, and the system's
// folders; a test gives it fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bcs_file.h"
#include "bcs_scan.h"
#include "erase_outcome.h"
#include "run_folders.h"

// Why a listed file was not read.
enum class TUnread {
    Failed,      // it could not be opened or read
    Link,        // it is a link (or another reparse point), which is never followed
    Elsewhere,   // once opened, it did not lie in the folder walked: a link was swapped in
    Unlisted,    // a folder whose files could not be listed, or not to the end
    OtherMount,  // something else is mounted over it: what lies there is not the volume walked
};

// What a run is: a detection, which changes nothing, or a cleaning.
enum class TRunKind { Detection, Cleaning };

struct TSweepTally;

// What a run tells as it goes, as events, none of them worded: each front end turns them
// into its own text (the window program's status area, the console's lines and its
// journal, the rescue tool's report).
class TRunReport {
  public:
    virtual ~TRunReport() = default;
    // The signatures could not be loaded, or hold none: nothing is walked, nothing follows.
    virtual void SignaturesNotLoaded(TRunKind kind) = 0;
    // The walk begins: what the report held before goes.
    virtual void Started() = 0;
    // An infected file: the virus's name and the file's path as walked.
    virtual void Hit(const std::wstring& virusName, const std::wstring& path) = 0;
    // In a cleaning, after each Hit and in this order: what the erase came to, then
    // whether start-up values went with the file, which ends the hit.
    virtual void Erased(TErase outcome) = 0;
    virtual void StartupValuesRemoved(bool removed) = 0;
    // A file or a folder left unread, and why: a listing's reader may want its name.
    // By default the report does not name them: they count among the files not
    // examined, which the verdict gives. A file that merely could not be opened or read
    // (Failed) comes here only when the report NamesFailedFiles.
    virtual void NoteNotRead(const std::wstring& path, TUnread why) {
        static_cast<void>(path);
        static_cast<void>(why);
    }
    // Whether each file that could not be opened or read is named too, rather than
    // only counted.
    virtual bool NamesFailedFiles() const { return false; }
    // The walk is over, with what it counted: the verdict. Not told when nothing was
    // walked, nor when an error ended the walk.
    virtual void Finished(TRunKind kind, const TSweepTally& tally) = 0;
};

// What a run shows as it goes, on a screen that a person watches: the file being
// examined, the files examined and the infected files found so far, and the report as
// it stands. A front end without a screen has none. Each Show paints at once.
class TRunProgress {
  public:
    virtual ~TRunProgress() = default;
    // Whether the next file is to be shown, with pending messages handled: a screen
    // shows it at a pace the eye can follow rather than for every file, since each
    // repaint costs more than scanning a small file.
    virtual bool Due() = 0;
    virtual void ShowCurrentFile(const std::wstring& path) = 0;
    virtual void ShowFilesExamined(int count) = 0;
    virtual void ShowInfectedFound(int count) = 0;
    // Paints the report as it now stands, rather than at the screen's next repaint.
    virtual void ShowReport() = 0;
    // Handles every pending message of the screen, so that it answers during a run.
    virtual void HandleMessages() = 0;
};

// A file as its folder lists it: its name (without folder) and its size in bytes.
struct TListedFile {
    std::wstring name;
    std::uint64_t size = 0;
};

// A listed file opened once, without following a link: it is read through this
// opening and, in a cleaning, erased through it, so that the file erased is the file
// read, whatever its folder's path leads to meanwhile.
class TOpenedFile {
  public:
    virtual ~TOpenedFile() = default;
    // The contents, from their start.
    virtual TReadOnlyFile& Contents() = 0;
    // Erases the file; Refused when it was not opened to be erased.
    virtual TErase Erase() = 0;
};

// One folder's enumeration, open while the object lives: the files to examine, in the
// order the system lists them.
class TFolderListing {
  public:
    virtual ~TFolderListing() = default;
    // The next file; false at the end of the folder, and when the listing fails.
    virtual bool Next(TListedFile& file) = 0;
    // Whether the listing stopped on an error: the folder could not be listed at all, or
    // not to its end.
    virtual bool Failed() const { return false; }
    // Opens the file just listed, with the right to erase it when `forErase`; null,
    // with `why`, when it is not to be read. A file with something else mounted over it
    // (OtherMount) is passed over, not counted among the files examined.
    virtual std::unique_ptr<TOpenedFile> OpenFile(const TListedFile& file, bool forErase, TUnread& why) = 0;
};

// The folders a run walks and their files.
class TFolderSource {
  public:
    explicit TFolderSource(const TRunFolders& run) : run_(run) {}
    virtual ~TFolderSource() = default;
    // Which folders the run walks first, and which files the listings pass over.
    const TRunFolders& Run() const { return run_; }
    // The Windows folder and the temporary folder as the system reports them, or "?".
    virtual std::wstring WindowsFolder() = 0;
    virtual std::wstring TempFolder() = 0;
    // Where `folder` (ending in a backslash) really is, links and short names resolved,
    // ending in a backslash: two spellings of one folder resolve alike, and a file
    // opened in the folder must lie there. nullopt when the folder cannot be opened.
    virtual std::optional<std::wstring> Resolve(const std::wstring& folder) { return folder; }
    // Whether `folder`, which did not resolve, is a folder all the same, one the run may
    // not open: it counts as not listed. A missing folder is passed over in silence.
    virtual bool IsFolder(const std::wstring& folder) {
        static_cast<void>(folder);
        return false;
    }
    // Why `folder`, which did not resolve, is not walked: nullopt when it is missing
    // (passed over in silence); Unlisted when it is a folder the run may not open (by
    // default, when IsFolder); Link when it is a link, never followed; OtherMount when
    // something else is mounted over it.
    virtual std::optional<TUnread> Unresolved(const std::wstring& folder) {
        return IsFolder(folder) ? std::optional(TUnread::Unlisted) : std::nullopt;
    }
    // The files a search pattern ("FOLDER\*.*") yields, subfolders left out, and hidden
    // and system files unless Run() examines them; an empty listing when the folder is
    // missing, one that Failed when it cannot be listed. A file opened through the
    // listing is read only when it lies in `resolved`, the folder's Resolve.
    virtual std::unique_ptr<TFolderListing> Open(const std::wstring& pattern,
                                                 const std::wstring& resolved) = 0;
    // The subfolders of `folder` (ending in a backslash) that a walk with subfolders
    // enters, each ending in a backslash; links left out. nullopt when they could not
    // be listed, or not to the end.
    virtual std::optional<std::vector<std::wstring>> Subfolders(const std::wstring& folder) {
        static_cast<void>(folder);
        return std::vector<std::wstring>{};
    }

  private:
    TRunFolders run_;
};

// The folders a run walks first, each ending in a backslash, in order: those of the
// Windows folder that `folders`' Run() names (the Windows folder asked afresh for each),
// then the temporary folder when it walks it. For the window program and the console:
// system, system32, the Windows folder, the temporary folder.
std::vector<std::wstring> RunFolders(TFolderSource& folders);

// A folder walked after the first ones, ending in a backslash, alone or with its subfolders.
struct TMoreFolder {
    TMoreFolder(std::wstring path, bool subfolders, std::wstring noLinkBelow = {})
        : folder(std::move(path)), withSubfolders(subfolders), linkFreeBelow(std::move(noLinkBelow)) {}

    std::wstring folder;
    bool withSubfolders = false;
    // When not empty, a folder above `folder` (ending in a backslash) below which no step
    // of its path may be a link: `folder` is walked only where it resolves to where this
    // one resolves, followed by the rest of its path. A profile's temporary folder made a
    // link by the profile's owner would otherwise aim a cleaning that runs as SYSTEM at
    // any folder of the machine.
    std::wstring linkFreeBelow;
};

// Examines one file, opened at `path`: true when it was read whole and matched,
// `info` then holding the answer; false when it could not be read.
using TFileScan = std::function<bool(TOpenedFile& file, const std::wstring& path, TVirusInfo& info)>;
// A caller's addition at each hit, given the folder text, the entry name and the file
// as it was opened and read; it runs after the hit's report line is appended and
// before the report is shown.
using THitAddition =
    std::function<void(const std::wstring& folder, const std::wstring& name, TOpenedFile& file)>;

// What one walk counted. Every front end counts its files through CountFile.
struct TSweepTally {
    int files = 0;       // examined, read or not
    int hits = 0;        // infected files found
    int unexamined = 0;  // files that could not be opened or read
    int passedOver = 0;  // subfolders not walked: a link was swapped in after they were listed
    int unlisted = 0;    // folders that could not be listed, or not to their end
    int links = 0;       // folders to walk that are links, never followed, passed over
    int mounts = 0;      // folders and files with something else mounted over them, passed over

    // One file examined: read whole or not, and when read, infected or not.
    void CountFile(bool read, bool infected) {
        ++files;
        unexamined += read ? 0 : 1;
        hits += read && infected ? 1 : 0;
    }
    // The files read whole and scanned.
    int Read() const { return files - unexamined; }
};

// A file at least this large is always shown before it is read, whatever the pace:
// reading it takes long enough for the eye to want its name, and for the window to
// need its messages handled first.
inline constexpr std::uint64_t kShownFileSize = 4u << 20;

// Whether a walk opens its files to read them only, or also to erase them.
enum class TOpenFor { Reading, Erasing };

// Tells the report the walk Started, then walks the RunFolders: for each file, when `progress` says
// it is due or the file is large (kShownFileSize), shows its path and the counts and
// lets pending messages through; opens it once and scans it; on a hit tells the report
// (Hit, the virus's name read as Windows-1252), performs `perHit`, shows the report
// and the infected count and lets messages through. After the last file the progress
// shows it and the number of files examined. Without a progress display (null), the
// report and the counts are the same, and nothing is shown meanwhile. The folders in
// `more` are walked after those, in the same way, each before its subfolders when it
// has them.
// Every folder is resolved once, at the start; a folder that cannot be opened is not
// walked, nor one that resolves to a folder already walked. A file not read because it
// is a link or lies elsewhere is counted as not read and noted in the report (one that
// could not be opened or read, where the report NamesFailedFiles). A folder that is
// there but cannot be opened or listed, or not to its end, is counted as not listed and
// noted in the report (Unlisted); a missing one is passed over in silence; one that is
// a link or another mount (as the source's Unresolved says) is counted as such and
// noted. A file with another mount over it is counted among the mounts and noted. A
// folder with a link below its linkFreeBelow is counted among the links and noted.
TSweepTally ScanSweep(TRunReport& report, TRunProgress* progress, TFolderSource& folders,
                      const TFileScan& scan, const THitAddition& perHit = {},
                      std::span<const TMoreFolder> more = {}, TOpenFor openFor = TOpenFor::Reading);
