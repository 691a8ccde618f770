#include "quarantine_folder_win.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <array>
#include <memory>

#include "extended_path_win.h"
#include "folder_security_win.h"
#include "opened_file_win.h"
#include "quarantine_security_win.h"

namespace {

constexpr std::array<const wchar_t*, 3> kSteps = {L"Brindlecove", L"Scourwell", L"Quarantaine"};

TQuarantineOpening Refused(TQuarantineRefusal refusal, const std::wstring& step, DWORD error = 0) {
    return TQuarantineOpening{std::nullopt, refusal, step, error};
}

// The ProgramData folder as the system names it; nullopt when it does not.
std::optional<std::wstring> KnownProgramData() {
    PWSTR path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, &path);
    const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(path, &CoTaskMemFree);
    if (FAILED(result) || path == nullptr) {
        return std::nullopt;
    }
    return std::wstring(path);
}

// A step opened itself, never what a link it is leads to, to read and set its
// security; shared for reading and writing but not deletion, so that it cannot be
// renamed or removed while held. Without the right to set its DACL when that is
// refused: a folder that needs it is then refused.
TOwnedHandle OpenStep(const std::wstring& path) {
    constexpr DWORD kRead = READ_CONTROL | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
    constexpr DWORD kFlags = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;
    const auto open = [&path](DWORD access) {
        return TOwnedHandle(CreateFileW(ExtendedPath(path).c_str(), access,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, kFlags,
                                        nullptr));
    };
    TOwnedHandle handle = open(kRead | WRITE_DAC);
    if (!handle.Valid() && GetLastError() == ERROR_ACCESS_DENIED) {
        handle = open(kRead);
    }
    return handle;
}

// Whether the step open on `handle` has our security, set to it when the owner is
// trusted but the DACL is not ours; the refusal otherwise. What the system reads back
// must let nobody else in.
std::optional<TQuarantineRefusal> MakeSecure(HANDLE handle, const std::wstring& runningAccount) {
    const std::optional<TFolderSecurity> security = DescribeFolderSecurity(handle);
    if (!security) {
        return TQuarantineRefusal::NotTightened;
    }
    const TSecurityVerdict before = JudgeQuarantineSecurity(*security, runningAccount);
    if (before == TSecurityVerdict::Ours) {
        return std::nullopt;
    }
    if (before == TSecurityVerdict::ForeignOwner) {
        return TQuarantineRefusal::ForeignOwner;
    }
    // A closed DACL that cannot be set to ours stays as closed as it was.
    const std::optional<TFolderSecurity> after =
        SetQuarantineDacl(handle) ? DescribeFolderSecurity(handle) : std::nullopt;
    const TSecurityVerdict verdict = after ? JudgeQuarantineSecurity(*after, runningAccount) : before;
    if (verdict != TSecurityVerdict::Ours && verdict != TSecurityVerdict::Closed) {
        return TQuarantineRefusal::NotTightened;
    }
    return std::nullopt;
}

}  // namespace

TQuarantineOpening OpenQuarantineFolder() {
    const std::optional<std::wstring> programData = KnownProgramData();
    if (!programData) {
        return Refused(TQuarantineRefusal::NoProgramData, L"");
    }
    return OpenQuarantineFolderUnder(*programData);
}

TQuarantineOpening OpenQuarantineFolderUnder(const std::wstring& programData) {
    // ProgramData is the system's: where it leads is taken as the system resolves it.
    const std::optional<std::wstring> root = ResolveFolder(programData);
    if (!root) {
        return Refused(TQuarantineRefusal::NoProgramData, programData);
    }
    // Each step is looked for in its parent's final path, with its parent held.
    std::wstring parent = root->substr(0, root->size() - 1);  // without its final backslash
    std::vector<TOwnedHandle> held;
    const std::wstring runningAccount = RunningAccount();
    for (const wchar_t* name : kSteps) {
        const std::wstring path = parent + L"\\" + name;
        SECURITY_ATTRIBUTES made{sizeof made, QuarantineDescriptor(), FALSE};
        if (!CreateDirectoryW(ExtendedPath(path).c_str(), &made) && GetLastError() != ERROR_ALREADY_EXISTS) {
            return Refused(TQuarantineRefusal::Failed, path, GetLastError());
        }
        // Made now or there before, or made by another meanwhile: each is checked alike.
        TOwnedHandle step = OpenStep(path);
        BY_HANDLE_FILE_INFORMATION information{};
        if (!step.Valid() || !GetFileInformationByHandle(step.Get(), &information)) {
            return Refused(TQuarantineRefusal::Failed, path, GetLastError());
        }
        if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            return Refused(TQuarantineRefusal::Link, path);
        }
        if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            return Refused(TQuarantineRefusal::NotAFolder, path);
        }
        // A link the system followed all the same (Wine does) has its target's path.
        const std::optional<std::wstring> final = FinalPath(step.Get());
        if (!final || !SamePath(*final, ExtendedPath(path))) {
            return Refused(TQuarantineRefusal::Elsewhere, path);
        }
        if (const std::optional<TQuarantineRefusal> refusal = MakeSecure(step.Get(), runningAccount)) {
            return Refused(*refusal, path);
        }
        held.push_back(std::move(step));
        parent = *final;
    }
    return TQuarantineOpening{TQuarantineFolder(std::move(held), parent), TQuarantineRefusal::Failed, L"", 0};
}
