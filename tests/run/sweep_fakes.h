// Fakes for the runs' logic without windows: a report and progress display that keep
// what they show and a trace of every call, folders held in memory, and an engine whose files are a
// table of outcomes and which counts what it hands out and takes back.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bcs_format.h"
#include "scan_run.h"
#include "text_report.h"

namespace runstest {

// A front end with a screen: its report and its progress display.
class TFakeView : public TTextReport, public TRunProgress {
  public:
    // What the progress and the report show, as a run dialog starts a run.
    std::wstring file = L"", examined = L"0", infected = L"0", report = L"prompt";
    // Every call, in order: "file=…", "examined=…", "infected=…", "set=…", "append=…",
    // "notread=… N", "show report", "messages".
    std::vector<std::wstring> trace;

    void SetText(const std::wstring& text) override { Log(L"set=", report = text); }
    void Append(const std::wstring& text) override {
        report += text;
        Log(L"append=", text);
    }
    void NoteNotRead(const std::wstring& path, TUnread why) override {
        Log(L"notread=", path + L" " + std::to_wstring(static_cast<int>(why)));
    }
    // Whether files that could not be opened or read are named too.
    bool namesFailed = false;
    bool NamesFailedFiles() const override { return namesFailed; }
    // Progress is due for every file, or for one file in `dueEvery`, the first included.
    int dueEvery = 1;
    bool Due() override { return files_++ % dueEvery == 0; }
    void ShowCurrentFile(const std::wstring& path) override { Log(L"file=", file = path); }
    void ShowFilesExamined(int count) override { Log(L"examined=", examined = std::to_wstring(count)); }
    void ShowInfectedFound(int count) override { Log(L"infected=", infected = std::to_wstring(count)); }
    void ShowReport() override { trace.push_back(L"show report"); }
    void HandleMessages() override { trace.push_back(L"messages"); }

  private:
    int files_ = 0;
    void Log(const wchar_t* what, const std::wstring& text) { trace.push_back(what + text); }
};

class TFakeFolders : public TFolderSource {
  public:
    explicit TFakeFolders(const TRunFolders& run = kWindowRun) : TFolderSource(run) {}
    std::wstring windows = L"C:\\WINDOWS";
    std::wstring temp = L"C:\\TEMP\\";
    // The files each search pattern lists, in listing order, and the sizes the
    // listing gives them (0 when not given).
    std::map<std::wstring, std::vector<std::wstring>> listings;
    std::map<std::wstring, std::uint64_t> sizes;
    // The subfolders of a folder (both ending in a backslash), in listing order.
    std::map<std::wstring, std::vector<std::wstring>> subfolders;
    // Search patterns whose listing fails after yielding this many files (0: at once),
    // and folders whose subfolders cannot be listed.
    std::map<std::wstring, std::size_t> failAfter;
    std::vector<std::wstring> subfoldersFail;
    // Folders that are there but do not resolve: the run may not open them.
    std::vector<std::wstring> closed;
    // Folders that do not resolve for another reason: a link, another mount.
    std::map<std::wstring, TUnread> unresolvedWhy;
    std::vector<std::wstring> opened;  // patterns, in order
    int open = 0;                      // listings open now
    int windowsAsked = 0;

    std::wstring WindowsFolder() override {
        ++windowsAsked;
        return windows;
    }
    std::wstring TempFolder() override { return temp; }
    // Where a folder leads, when not where it is (a link); a folder named here with
    // nullopt cannot be opened. A file not named in `notRead` opens.
    std::map<std::wstring, std::optional<std::wstring>> resolved;
    std::map<std::wstring, TUnread> notRead;  // by path
    // The files erased, by path, and the outcome each erase gives (Erased if not named).
    std::vector<std::wstring> erased;
    std::map<std::wstring, TErase> eraseOutcomes;

    std::optional<std::wstring> Resolve(const std::wstring& folder) override {
        if (IsFolder(folder) || unresolvedWhy.count(folder)) {
            return std::nullopt;
        }
        return resolved.count(folder) ? resolved.at(folder) : std::optional(folder);
    }
    std::unique_ptr<TFolderListing> Open(const std::wstring& pattern, const std::wstring& where) override {
        opened.push_back(pattern);
        const std::wstring folder = pattern.substr(0, pattern.size() - 3);  // less "*.*"
        openedAt.push_back(where);
        const auto fail = failAfter.find(pattern);
        return std::make_unique<Listing>(
            *this, folder, listings[pattern],
            fail == failAfter.end() ? std::nullopt : std::optional(fail->second));
    }
    std::vector<std::wstring> openedAt;  // the resolved folder each listing was given
    std::optional<std::vector<std::wstring>> Subfolders(const std::wstring& folder) override {
        if (std::find(subfoldersFail.begin(), subfoldersFail.end(), folder) != subfoldersFail.end()) {
            return std::nullopt;
        }
        return subfolders[folder];
    }
    bool IsFolder(const std::wstring& folder) override {
        return std::find(closed.begin(), closed.end(), folder) != closed.end();
    }
    std::optional<TUnread> Unresolved(const std::wstring& folder) override {
        const auto why = unresolvedWhy.find(folder);
        return why != unresolvedWhy.end() ? std::optional(why->second) : TFolderSource::Unresolved(folder);
    }

  private:
    class OpenedFile : public TOpenedFile {
      public:
        OpenedFile(TFakeFolders& owner, std::wstring path, bool forErase)
            : owner_(owner), path_(std::move(path)), forErase_(forErase) {}
        TReadOnlyFile& Contents() override { return contents_; }
        TErase Erase() override {
            if (!forErase_) {
                return TErase::Refused;
            }
            owner_.erased.push_back(path_);
            return owner_.eraseOutcomes.count(path_) ? owner_.eraseOutcomes.at(path_) : TErase::Erased;
        }

      private:
        TFakeFolders& owner_;
        std::wstring path_;
        bool forErase_;
        TReadOnlyFile contents_;
    };

    class Listing : public TFolderListing {
      public:
        Listing(TFakeFolders& owner, std::wstring folder, std::vector<std::wstring> names,
                std::optional<std::size_t> failAfter)
            : owner_(owner), folder_(std::move(folder)), names_(std::move(names)), failAfter_(failAfter) {
            ++owner_.open;
        }
        ~Listing() override { --owner_.open; }
        bool Next(TListedFile& file) override {
            if (failAfter_ && next_ == *failAfter_) {
                failed_ = true;
                return false;
            }
            if (next_ == names_.size()) {
                return false;
            }
            file.name = names_[next_++];
            file.size = owner_.sizes.count(file.name) ? owner_.sizes.at(file.name) : 0;
            return true;
        }
        bool Failed() const override { return failed_; }

        std::unique_ptr<TOpenedFile> OpenFile(const TListedFile& file, bool forErase, TUnread& why) override {
            const std::wstring path = folder_ + file.name;
            if (owner_.notRead.count(path)) {
                why = owner_.notRead.at(path);
                return nullptr;
            }
            return std::make_unique<OpenedFile>(owner_, path, forErase);
        }

      private:
        TFakeFolders& owner_;
        std::wstring folder_;
        std::vector<std::wstring> names_;
        std::optional<std::size_t> failAfter_;
        size_t next_ = 0;
        bool failed_ = false;
    };
};

// A file's outcome: clean, infected by a named signature, or unreadable.
struct TFakeFile {
    std::optional<std::string> virus;  // Windows-1252
    bool readable = true;
};
inline TFakeFile Infected(std::string virusName) {
    TFakeFile file;
    file.virus = std::move(virusName);
    return file;
}
inline TFakeFile Unreadable() {
    TFakeFile file;
    file.readable = false;
    return file;
}

class TFakeEngine : public TScanEngine {
  public:
    std::optional<std::size_t> loadResult = 1;
    bool loadThrows = false;
    bool bufferThrows = false;
    std::map<std::wstring, TFakeFile> files;  // a path not listed is clean
    std::wstring throwAt;                     // a path whose scan throws
    int loads = 0, frees = 0, buffersObtained = 0, buffersReleased = 0;
    bool tableLoaded = false, holdsBuffer = false;
    std::vector<std::wstring> scanned;

    std::optional<std::size_t> Load() override {
        ++loads;
        if (loadThrows) {
            throw EBadPatternPair('G', '0');  // as the engine's load does for a malformed pattern
        }
        tableLoaded = loadResult.has_value();
        return loadResult;
    }
    void Free() override {
        ++frees;
        tableLoaded = false;
    }
    void ObtainBuffer() override {
        if (bufferThrows) {
            throw std::bad_alloc();
        }
        ++buffersObtained;
        holdsBuffer = true;
    }
    void ReleaseBuffer() override {
        ++buffersReleased;
        holdsBuffer = false;
    }
    bool Scan(TOpenedFile&, const std::wstring& path, TVirusInfo& info) override {
        if (!tableLoaded || !holdsBuffer) {
            throw std::logic_error("scan without table or buffer");
        }
        scanned.push_back(path);
        if (path == throwAt) {
            throw std::runtime_error("scan failed");
        }
        const TFakeFile file = files.count(path) ? files.at(path) : TFakeFile{};
        if (!file.readable) {
            return false;
        }
        info.Found = file.virus.has_value();
        info.VirusName = file.virus.value_or("");
        return true;
    }
};

}  // namespace runstest
