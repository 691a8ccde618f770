#include "console_run_win.h"

#include <windows.h>

#include <set>
#include <vector>

#include "extended_path_win.h"
#include "folders_win.h"
#include "copy_texts_win.h"
#include "grown_answer_win.h"
#include "kept_cleaning_win.h"
#include "printable_text.h"
#include "removal_win.h"
#include "run_plan.h"
#include "run_texts.h"
#include "scan_run.h"
#include "signature_bytes_engine.h"
#include "startup_policy.h"
#include "text_report.h"
#include "version.h"
#include "windows_path.h"

namespace {

// The run's report, line by line, as the program writes it into its status area, and
// each file or subfolder left unread, named. The console shows no progress.
class TConsoleReport : public TTextReport {
  public:
    explicit TConsoleReport(TRunLines& out) : out_(out) {}
    // The cleaning whose copies each cleaned hit names.
    void NameCopiesOf(const TKeepingRemovals& keeping) { keeping_ = &keeping; }

    void SetText(const std::wstring& text) override {
        if (!text.empty()) {
            out_.Write(text + L"\n");
        }
    }
    void Append(const std::wstring& text) override { out_.Write(text); }
    void NoteNotRead(const std::wstring& path, TUnread why) override {
        out_.Write(NotReadText(path, why) + L"\n");
    }

  protected:
    std::wstring HitAddendum() override {
        return keeping_ != nullptr ? HitCopyText(keeping_->LastCopy()) : std::wstring{};
    }

  private:
    TRunLines& out_;
    const TKeepingRemovals* keeping_ = nullptr;
};

// Where a cleaning keeps its copies: the quarantine opened, its old copies removed and
// each said; nullopt, with a line, when it cannot be used or none is to be kept.
std::optional<TQuarantineStore> OpenStore(const TConsoleOptions& options, TRunLines& out, TCopies& copies) {
    if (options.withoutCopies) {
        copies = TCopies::None;
        out.Write(kWithoutCopiesLine + std::wstring(L"\n"));
        return std::nullopt;
    }
    TQuarantineOpening opening = OpenQuarantineFolder();
    if (!opening.folder) {
        copies = TCopies::Refused;
        out.Write(QuarantineRefusedText(opening) + L"\n");
        return std::nullopt;
    }
    copies = TCopies::Kept;
    TQuarantineStore store(std::move(*opening.folder));
    for (const std::string& id : store.Prune(NowTicks())) {
        out.Write(CopyPrunedText(id) + L"\n");
    }
    return store;
}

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

    TConsoleReport report(out);
    TCopies copies = TCopies::None;
    const std::optional<TQuarantineStore> store =
        options.clean ? OpenStore(options, out, copies) : std::nullopt;
    TKeepingRemovals keeping(
        copies, store ? &*store : nullptr, kConsoleStartupPolicy, [&report] { return report.LastVirus(); },
        [&withStartupValues](const std::wstring& folder) { return withStartupValues.contains(folder); },
        "ScourwellCmd", SCOURWELL_PRODUCT_VERSION_TEXT);
    report.NameCopiesOf(keeping);
    TRemovals kept = keeping.Removals();
    TRemovals removals{
        .deleteFile =
            [&tally, kept](const std::wstring& path, TOpenedFile& file) {
                // A file that keeps its data under another name is not erased: it remains.
                const TErase erase = kept.deleteFile(path, file);
                tally.erased += erase == TErase::Erased ? 1 : 0;
                return erase;
            },
        .removeAutorun =
            [&tally, &keeping, kept](const std::wstring& folder, const std::wstring& name) {
                const bool removed = kept.removeAutorun(folder, name);
                tally.valuesRemoved = keeping.ValuesRemoved();
                return removed;
            },
    };
    const TRunPlan plan = options.clean ? CleaningPlan(std::move(removals)) : DetectionPlan();
    TSignatureBytesEngine engine(signatureFile);
    if (const std::optional<TSweepTally> sweep = PerformRun(plan, report, nullptr, folders, engine, more)) {
        tally.signaturesLoaded = true;
        tally.sweep = *sweep;
    }
}
