#include "console_run_win.h"

#include <windows.h>

#include <set>
#include <vector>

#include "extended_path_win.h"
#include "folders_win.h"
#include "grown_answer_win.h"
#include "printable_text.h"
#include "removal_win.h"
#include "run_plan.h"
#include "run_texts.h"
#include "scan_run.h"
#include "signature_bytes_engine.h"
#include "startup_policy.h"
#include "text_report.h"
#include "windows_path.h"

namespace {

// The run's report, line by line, as the program writes it into its status area, and
// each file or subfolder left unread, named. The console shows no progress.
class TConsoleReport : public TTextReport {
  public:
    explicit TConsoleReport(TRunLines& out) : out_(out) {}

    void SetText(const std::wstring& text) override {
        if (!text.empty()) {
            out_.Write(text + L"\n");
        }
    }
    void Append(const std::wstring& text) override { out_.Write(text); }
    void NoteNotRead(const std::wstring& path, TUnread why) override {
        out_.Write(NotReadText(path, why) + L"\n");
    }

  private:
    TRunLines& out_;
};

}  // namespace

std::optional<std::wstring> FullFolder(const std::wstring& given) {
    const auto full = GrownAnswer(
        [&](wchar_t* buffer, DWORD size) { return GetFullPathNameW(given.c_str(), size, buffer, nullptr); });
    if (!full) {
        return std::nullopt;
    }
    const DWORD attributes = GetFileAttributesW(ExtendedPath(*full).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return std::nullopt;
    }
    return WithBackslash(*full);
}

bool RunsAsAdministratorOrSystem() {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    bool member = false;
    PSID sid = nullptr;
    BOOL is = FALSE;
    if (AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                 0, &sid)) {
        member = CheckTokenMembership(nullptr, sid, &is) && is;
        FreeSid(sid);
    }
    if (!member && AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &sid)) {
        member = CheckTokenMembership(nullptr, sid, &is) && is;
        FreeSid(sid);
    }
    return member;
}

void RunConsoleCleaner(const TConsoleOptions& options, std::span<const std::uint8_t> signatureFile,
                       TRunLines& out, TConsoleTally& tally) {
    TSystemFolders folders(kConsoleRun);
    // Start-up values may launch a file of the four folders or of a profile's temporary
    // folder; a file of a folder named on the command line (a share) has none here. A hit
    // is reported under the folder text it was walked by, one of these.
    const std::vector<std::wstring> first = RunFolders(folders);
    std::set<std::wstring> withStartupValues(first.begin(), first.end());
    std::vector<TMoreFolder> more;
    // Only an administrator or SYSTEM may read other accounts' profiles.
    if (kConsoleRun.profileTemps && RunsAsAdministratorOrSystem()) {
        // The walk passes over a folder that leads where one walked before leads (the
        // account's own temporary folder among them).
        for (const TMoreFolder& temp : ProfileTempFolders()) {
            withStartupValues.insert(temp.folder);
            more.push_back(temp);
        }
    }
    for (const std::wstring& given : options.folders) {
        if (const auto folder = FullFolder(given)) {
            more.push_back({*folder, true});
        } else {
            out.Write(L"Dossier introuvable : " + PrintedName(given) + L"\n");
            ++tally.foldersMissing;
        }
    }

    TRemovals removals{
        .deleteFile =
            [&tally](const std::wstring&, TOpenedFile& file) {
                // A file that keeps its data under another name is not erased: it remains.
                const TErase erase = DeleteInfectedFile(file);
                tally.erased += erase == TErase::Erased ? 1 : 0;
                return erase;
            },
        .removeAutorun =
            [&](const std::wstring& folder, const std::wstring& name) {
                if (!withStartupValues.contains(folder)) {
                    return false;
                }
                const int removed = RemoveStartupValues(kConsoleStartupPolicy, folder, name);
                tally.valuesRemoved += removed;
                return removed > 0;
            },
    };
    const TRunPlan plan = options.clean ? CleaningPlan(std::move(removals)) : DetectionPlan();
    TConsoleReport report(out);
    TSignatureBytesEngine engine(signatureFile);
    if (const std::optional<TSweepTally> sweep = PerformRun(plan, report, nullptr, folders, engine, more)) {
        tally.signaturesLoaded = true;
        tally.sweep = *sweep;
    }
}
