#include "sweep.h"

#include "bcs_text.h"
#include "run_texts.h"
#include "windows_path.h"

namespace {

// One folder: every file it lists, with the progress shown before each scan.
class TFolderWalk {
  public:
    TFolderWalk(TSweepView& view, const TFileScan& scan, const THitAddition& perHit, TSweepTally& tally)
        : view_(view), scan_(scan), perHit_(perHit), tally_(tally) {}

    void Walk(TFolderSource& folders, const std::wstring& folder) {
        // Closed when the walk leaves the folder, also through an error.
        const std::unique_ptr<TFolderListing> listing = folders.Open(folder + L"*.*");
        TListedFile file;
        while (listing && listing->Next(file)) {
            Examine(folder, file);
        }
    }

    // The last file examined.
    const std::wstring& LastPath() const { return lastPath_; }

  private:
    void Examine(const std::wstring& folder, const TListedFile& file) {
        const std::wstring& name = file.name;
        const std::wstring path = folder + name;
        lastPath_ = path;
        if (view_.ProgressDue() || file.size >= kShownFileSize) {
            view_.ShowCurrentFile(path);
            view_.ShowFileCount(tally_.files);
            view_.ShowHitCount(tally_.hits);
            view_.ProcessMessages();
        }
        TVirusInfo info;
        const bool read = scan_(path, info);
        tally_.CountFile(read, info.Found);
        if (read && info.Found) {
            Report(folder, name, info);
        }
    }

    void Report(const std::wstring& folder, const std::wstring& name, const TVirusInfo& info) {
        view_.AppendReport(HitText(Cp1252ToWide(info.VirusName), folder + name) + L"\r");
        if (perHit_) {
            perHit_(folder, name);
        }
        view_.RepaintReport();
        view_.ShowHitCount(tally_.hits);
        view_.ProcessMessages();
    }

    TSweepView& view_;
    const TFileScan& scan_;
    const THitAddition& perHit_;
    TSweepTally& tally_;
    std::wstring lastPath_;
};

}  // namespace

std::wstring RunFolder(TFolderSource& folders, int turn) {
    switch (turn) {
        case 0:
            return WithBackslash(folders.WindowsFolder()) + L"system\\";
        case 1:
            return WithBackslash(folders.WindowsFolder()) + L"system32\\";
        case 2:
            return WithBackslash(folders.WindowsFolder());
        default:
            return WithBackslash(folders.TempFolder());
    }
}

TSweepTally ScanSweep(TSweepView& view, TFolderSource& folders, const TFileScan& scan,
                      const THitAddition& perHit, std::span<const TMoreFolder> more) {
    TSweepTally tally;
    view.SetReport(L"");
    TFolderWalk walk(view, scan, perHit, tally);
    // Each folder text is asked for afresh when its turn comes.
    for (int turn = 0; turn < kRunFolderCount; ++turn) {
        walk.Walk(folders, RunFolder(folders, turn));
    }
    for (const TMoreFolder& tree : more) {
        std::vector<std::wstring> pending = {tree.folder};
        while (!pending.empty()) {
            const std::wstring folder = std::move(pending.back());
            pending.pop_back();
            walk.Walk(folders, folder);
            if (tree.withSubfolders) {
                std::vector<std::wstring> inside = folders.Subfolders(folder);
                // Taken from the back: the first subfolder listed is walked first.
                pending.insert(pending.end(), inside.rbegin(), inside.rend());
            }
        }
    }
    // Progress is shown only now and then: the end shows the last file and the count.
    if (tally.files > 0) {
        view.ShowCurrentFile(walk.LastPath());
    }
    view.ShowFileCount(tally.files);
    return tally;
}
