#include "sweep.h"

#include <set>

#include "ascii_case.h"
#include "bcs_text.h"
#include "windows_path.h"

namespace {

// One folder: every file it lists, each opened once, with the progress, where there is
// one, shown before each scan.
class TFolderWalk {
  public:
    TFolderWalk(TRunReport& report, TRunProgress* progress, const TFileScan& scan, const THitAddition& perHit,
                TOpenFor openFor, TSweepTally& tally)
        : report_(report),
          progress_(progress),
          scan_(scan),
          perHit_(perHit),
          openFor_(openFor),
          tally_(tally) {}

    // Walks `folder`, which resolved to `resolved`; false when it could not be listed.
    bool Walk(TFolderSource& folders, const std::wstring& folder, const std::wstring& resolved) {
        // Closed when the walk leaves the folder, also through an error.
        const std::unique_ptr<TFolderListing> listing = folders.Open(folder + L"*.*", resolved);
        TListedFile file;
        while (listing && listing->Next(file)) {
            Examine(*listing, folder, file);
        }
        if (listing && listing->Failed()) {
            NotListed(folder);
            return false;
        }
        return true;
    }

    // A folder whose files could not be listed, whole or to the end.
    void NotListed(const std::wstring& folder) {
        ++tally_.unlisted;
        report_.NoteNotRead(folder, TUnread::Unlisted);
    }

    // The last file examined.
    const std::wstring& LastPath() const { return lastPath_; }

  private:
    void Examine(TFolderListing& listing, const std::wstring& folder, const TListedFile& file) {
        const std::wstring& name = file.name;
        const std::wstring path = folder + name;
        lastPath_ = path;
        if (progress_ && (progress_->Due() || file.size >= kShownFileSize)) {
            progress_->ShowCurrentFile(path);
            progress_->ShowFilesExamined(tally_.files);
            progress_->ShowInfectedFound(tally_.hits);
            progress_->HandleMessages();
        }
        TUnread why = TUnread::Failed;
        // Open until the hit's addition is done: an erase goes through this opening.
        const std::unique_ptr<TOpenedFile> opened =
            listing.OpenFile(file, openFor_ == TOpenFor::Erasing, why);
        if (!opened && why == TUnread::OtherMount) {
            ++tally_.mounts;
            report_.NoteNotRead(path, why);
            return;
        }
        if (!opened) {
            tally_.CountFile(false, false);
            NoteUnread(path, why);
            return;
        }
        TVirusInfo info;
        const bool read = scan_(*opened, path, info);
        tally_.CountFile(read, info.Found);
        if (!read) {
            NoteUnread(path, TUnread::Failed);
        } else if (info.Found) {
            Report(folder, name, *opened, info);
        }
    }

    void NoteUnread(const std::wstring& path, TUnread why) {
        if (why != TUnread::Failed || report_.NamesFailedFiles()) {
            report_.NoteNotRead(path, why);
        }
    }

    void Report(const std::wstring& folder, const std::wstring& name, TOpenedFile& opened,
                const TVirusInfo& info) {
        report_.Hit(Cp1252ToWide(info.VirusName), folder + name);
        if (perHit_) {
            perHit_(folder, name, opened);
        }
        if (progress_) {
            progress_->ShowReport();
            progress_->ShowInfectedFound(tally_.hits);
            progress_->HandleMessages();
        }
    }

    TRunReport& report_;
    TRunProgress* progress_;
    const TFileScan& scan_;
    const THitAddition& perHit_;
    TOpenFor openFor_;
    TSweepTally& tally_;
    std::wstring lastPath_;
};

// A folder to walk, as given and as it resolved at the start of the run.
struct TFolderTurn {
    std::wstring folder;
    std::optional<std::wstring> resolved;
    bool withSubfolders = false;
};

// Whether `tree.folder`, which resolved to `resolved`, is reached from its
// linkFreeBelow through no link: where that one resolves, then the rest of the path as
// written. A link at any step leads elsewhere, so the two differ.
bool ReachedWithoutLink(TFolderSource& folders, const TMoreFolder& tree, const std::wstring& resolved) {
    const std::wstring& top = tree.linkFreeBelow;
    if (top.empty()) {
        return true;
    }
    if (!tree.folder.starts_with(top)) {
        return false;
    }
    const std::optional<std::wstring> topResolved = folders.Resolve(top);
    return topResolved && AsciiUpper(resolved) == AsciiUpper(*topResolved + tree.folder.substr(top.size()));
}

}  // namespace

std::vector<std::wstring> RunFolders(TFolderSource& folders) {
    std::vector<std::wstring> first;
    for (const std::wstring_view relative : folders.Run().inWindows) {
        first.push_back(InWindowsFolder(folders.WindowsFolder(), relative));
    }
    if (folders.Run().accountTemp) {
        first.push_back(WithBackslash(folders.TempFolder()));
    }
    return first;
}

TSweepTally ScanSweep(TRunReport& report, TRunProgress* progress, TFolderSource& folders,
                      const TFileScan& scan, const THitAddition& perHit, std::span<const TMoreFolder> more,
                      TOpenFor openFor) {
    TSweepTally tally;
    report.Started();
    // Each folder is resolved once, before any is walked: where it leads is fixed
    // before a file of the run is opened.
    std::vector<TFolderTurn> turns;
    for (const std::wstring& folder : RunFolders(folders)) {
        turns.push_back({folder, folders.Resolve(folder), false});
    }
    // A folder not walked for being a link or another mount: counted as such and noted.
    const auto passOver = [&](const std::wstring& folder, TUnread why) {
        ++(why == TUnread::Link ? tally.links : tally.mounts);
        report.NoteNotRead(folder, why);
    };
    for (const TMoreFolder& tree : more) {
        const std::optional<std::wstring> resolved = folders.Resolve(tree.folder);
        if (resolved && !ReachedWithoutLink(folders, tree, *resolved)) {
            passOver(tree.folder, TUnread::Link);
            continue;
        }
        turns.push_back({tree.folder, resolved, tree.withSubfolders});
    }
    TFolderWalk walk(report, progress, scan, perHit, openFor, tally);
    // Folders by where they lead: one reached by two spellings is walked once.
    std::set<std::wstring> walked;
    const auto firstVisit = [&walked](const std::wstring& resolved) {
        return walked.insert(AsciiUpper(resolved)).second;
    };
    // A folder that did not resolve: one that is there was not listed, a link or another
    // mount was passed over; one that is not (missing, or gone since it was listed) has
    // nothing to say.
    const auto unresolved = [&](const std::wstring& folder) {
        const std::optional<TUnread> why = folders.Unresolved(folder);
        if (!why) {
            return;
        }
        if (*why == TUnread::Link || *why == TUnread::OtherMount) {
            passOver(folder, *why);
        } else {
            walk.NotListed(folder);
        }
    };
    for (const TFolderTurn& turn : turns) {
        if (!turn.resolved) {
            unresolved(turn.folder);
            continue;
        }
        if (!firstVisit(*turn.resolved)) {
            continue;
        }
        // (folder, where it must resolve to), the tree's top first.
        std::vector<std::pair<std::wstring, std::wstring>> pending = {{turn.folder, *turn.resolved}};
        while (!pending.empty()) {
            const auto [folder, resolved] = std::move(pending.back());
            pending.pop_back();
            const bool listed = walk.Walk(folders, folder, resolved);
            if (!turn.withSubfolders) {
                continue;
            }
            const std::optional<std::vector<std::wstring>> listedInside = folders.Subfolders(folder);
            if (!listedInside) {
                if (listed) {  // said once for the folder
                    walk.NotListed(folder);
                }
                continue;
            }
            const std::vector<std::wstring>& inside = *listedInside;
            // Taken from the back: the first subfolder listed is walked first.
            for (auto sub = inside.rbegin(); sub != inside.rend(); ++sub) {
                const std::wstring name = sub->substr(folder.size());
                const std::wstring expected = resolved + name;
                const std::optional<std::wstring> now = folders.Resolve(*sub);
                if (!now) {
                    unresolved(*sub);
                    continue;
                }
                if (AsciiUpper(*now) != AsciiUpper(expected)) {
                    // Listed as a plain folder, it now leads elsewhere: a link was put in its place.
                    ++tally.passedOver;
                    report.NoteNotRead(*sub, TUnread::Elsewhere);
                } else if (firstVisit(*now)) {
                    pending.emplace_back(*sub, *now);
                }
            }
        }
    }
    // Progress is shown only now and then: the end shows the last file and the count.
    if (progress) {
        if (tally.files > 0) {
            progress->ShowCurrentFile(walk.LastPath());
        }
        progress->ShowFilesExamined(tally.files);
    }
    return tally;
}
