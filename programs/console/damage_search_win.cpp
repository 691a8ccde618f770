#include "damage_search_win.h"

#include <windows.h>

#include "find_handle_win.h"
#include "opened_file_win.h"
#include "printable_text.h"
#include "run_texts.h"

namespace {

// How often, at most, the search says how far it has come.
constexpr ULONGLONG kProgressEveryMs = 5000;
// How many folders passed over and files not read a run names, at most; the others are
// counted. A machine may hold thousands that nobody can read, made so by their users, and
// each boot's journal block would name them all again.
constexpr int kMostNamedUnreadable = 100;

// What a listing that ended with `error` came to, `done` being its end.
TFolderFault FaultOf(DWORD error, DWORD done) {
    return error == done                        ? TFolderFault::None
           : error == ERROR_TOO_MANY_OPEN_FILES ? TFolderFault::TooManyOpen
                                                : TFolderFault::Unreadable;
}

class TSystemDamageSource : public TDamageSource {
  public:
    TResolvedFolder Resolve(const std::wstring& folder) override {
        if (const std::optional<std::wstring> where = ResolveFolder(folder)) {
            return {*where};
        }
        // Missing only when the system no longer finds the name where it was listed: a
        // folder that is there and does not resolve (a path too long, a name the system
        // cannot take back) is named, never taken for one gone.
        WIN32_FIND_DATAW data{};
        const TFindHandle find(folder.substr(0, folder.size() - 1), data);
        const DWORD error = find.Opened() ? ERROR_SUCCESS : GetLastError();
        const bool gone = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return {{}, gone ? TFolderFault::Missing : TFolderFault::Unreadable};
    }

    TFolderFault List(const std::wstring& folder, std::vector<TDamageEntry>& entries) override {
        WIN32_FIND_DATAW data{};
        TFindHandle find(folder + L"*", data);
        if (!find.Opened()) {
            // A drive's root that holds nothing lists nothing, not even "." and "..".
            return FaultOf(GetLastError(), ERROR_FILE_NOT_FOUND);
        }
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            entries.push_back({name, (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow,
                               (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                               (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
        } while (find.Next(data));
        return FaultOf(GetLastError(), ERROR_NO_MORE_FILES);
    }

    std::optional<std::string> ReadStart(const std::wstring& folder, const std::wstring& resolved,
                                         const std::wstring& name, std::size_t most) override {
        TUnread why = TUnread::Failed;
        const std::unique_ptr<TOpenedFile> file = OpenListedFile(folder + name, resolved, false, why);
        if (!file) {
            return std::nullopt;
        }
        std::string start(most, '\0');
        std::size_t have = 0;
        while (have < most) {
            std::size_t got = 0;
            if (file->Contents().Read(start.data() + have, most - have, got) != 0) {
                return std::nullopt;
            }
            if (got == 0) {
                break;
            }
            have += got;
        }
        start.resize(have);
        return start;
    }
};

// The walk sees the disk as it is: on 64-bit Windows, system32 as the 64-bit system's
// own folder, not as the SysWOW64 a 32-bit program is shown in its place (which the walk
// reaches by its own name). Redirection comes back when the walk ends.
class TDiskAsItIs {
  public:
    TDiskAsItIs() : off_(Wow64DisableWow64FsRedirection(&old_) != 0) {}
    ~TDiskAsItIs() {
        if (off_) {
            Wow64RevertWow64FsRedirection(old_);
        }
    }
    TDiskAsItIs(const TDiskAsItIs&) = delete;
    TDiskAsItIs& operator=(const TDiskAsItIs&) = delete;

  private:
    PVOID old_ = nullptr;
    bool off_;
};

// The search's lines: each document and the first folders passed over and files not
// read, for the journal too; the progress for the console alone.
class TConsoleDamageView : public TDamageView {
  public:
    explicit TConsoleDamageView(TRunLines& out) : out_(out), shown_(GetTickCount64()) {}

    void Destroyed(const std::wstring& path) override { out_.Write(DamageLine(path) + L"\n"); }
    void PassedOver(const std::wstring& folder, TFolderFault why) override {
        Unreadable((why == TFolderFault::TooManyOpen
                        ? L"Dossier non parcouru (trop de fichiers ouverts) : "
                        : L"Dossier non parcouru (illisible, ou un lien a pris sa place) : ") +
                   PrintedName(folder) + L"\n");
    }
    void NotRead(const std::wstring& path) override {
        Unreadable(L"Fichier non lu (documents détruits) : " + PrintedName(path) + L"\n");
    }
    // The line that counts those not named, when there are some.
    void Close() {
        if (unnamed_ > 0) {
            out_.Write(L"... et " + std::to_wstring(unnamed_) +
                       L" autres dossiers non parcourus ou fichiers non lus, non nommés (" +
                       std::to_wstring(kMostNamedUnreadable) + L" au plus le sont)\n");
        }
    }
    void Progress(const TDamageTally& tally) override {
        const ULONGLONG now = GetTickCount64();
        if (now - shown_ < kProgressEveryMs) {
            return;
        }
        shown_ = now;
        out_.Show(L"... " + std::to_wstring(tally.folders) + L" dossiers parcourus, " +
                  std::to_wstring(tally.destroyed) + L" documents détruits trouvés\n");
    }

  private:
    void Unreadable(const std::wstring& line) {
        if (named_ < kMostNamedUnreadable) {
            ++named_;
            out_.Write(line);
        } else {
            ++unnamed_;
        }
    }

    TRunLines& out_;
    ULONGLONG shown_;
    int named_ = 0, unnamed_ = 0;
};

}  // namespace

std::vector<std::wstring> FixedDriveRoots() {
    std::vector<std::wstring> roots;
    const DWORD drives = GetLogicalDrives();
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        const std::wstring root = std::wstring(1, letter) + L":\\";
        if ((drives & (1u << (letter - L'A'))) != 0 && GetDriveTypeW(root.c_str()) == DRIVE_FIXED) {
            roots.push_back(root);
        }
    }
    return roots;
}

TDamageTally SearchDestroyedDocuments(const std::vector<std::wstring>& tops, TRunLines& out) {
    std::wstring heading = L"Recherche des documents détruits par le virus :";
    for (const std::wstring& top : tops) {
        heading += L" " + PrintedName(top);
    }
    out.Write(heading + L"\n");
    TSystemDamageSource source;
    TConsoleDamageView view(out);
    const TDiskAsItIs redirectionOff;
    const TDamageTally tally = WalkForDamage(source, view, tops);
    view.Close();
    return tally;
}
