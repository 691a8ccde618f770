/*
 * Builds the descriptor the quarantine's folders are made with, judges a folder's security against
 * it, and sets its DACL on an open folder. The descriptor is parsed from text once and kept until
 * the process ends; the judge compares with that same descriptor put through DescribeSecurity, so
 * both sides have one form. Judging changes no folder.
 */
#include "quarantine_security_win.h"

#include <sddl.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "owned_handle_win.h"

namespace {

// Owner Administrators; a protected DACL: SYSTEM and Administrators, full control, for
// the folder and, inherited, every file and folder below it.
constexpr wchar_t kOurs[] = L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
constexpr wchar_t kSystem[] = L"S-1-5-18";
constexpr wchar_t kAdministrators[] = L"S-1-5-32-544";

struct TLocalFree {
    void operator()(void* memory) const { LocalFree(memory); }
};

const TFolderSecurity& OurSecurity() {
    static const TFolderSecurity ours = [] {
        const PSECURITY_DESCRIPTOR descriptor = QuarantineDescriptor();
        const std::optional<TFolderSecurity> described =
            descriptor ? DescribeSecurity(descriptor) : std::nullopt;
        // Without it nothing reads as ours, and every step is refused.
        return described.value_or(TFolderSecurity{L"?", false, false, {}});
    }();
    return ours;
}

}  // namespace

PSECURITY_DESCRIPTOR QuarantineDescriptor() {
    // Owned here, so callers must not free it; a failed conversion leaves null, which is kept too
    // and not tried again.
    static const std::unique_ptr<void, TLocalFree> descriptor = [] {
        PSECURITY_DESCRIPTOR made = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kOurs, SDDL_REVISION_1, &made, nullptr)) {
            made = nullptr;
        }
        return std::unique_ptr<void, TLocalFree>(made);
    }();
    return descriptor.get();
}

TSecurityVerdict JudgeQuarantineSecurity(const TFolderSecurity& security,
                                         const std::wstring& runningAccount) {
    const auto trusted = [&runningAccount](const std::wstring& sid) {
        // Without the empty test, an account the system did not give would match an owner read as
        // an empty string.
        return sid == kSystem || sid == kAdministrators || (!runningAccount.empty() && sid == runningAccount);
    };
    if (!trusted(security.owner)) {
        return TSecurityVerdict::ForeignOwner;
    }
    const TFolderSecurity& ours = OurSecurity();
    // The last test matters when our own description could not be built: its empty entry list
    // would equal that of a folder with an empty DACL.
    if (security.isProtected && security.hasDacl && security.aces == ours.aces && !ours.aces.empty()) {
        return TSecurityVerdict::Ours;
    }
    // all_of holds for an empty list, hence the separate test. With SYSTEM as owner and one
    // allowing entry for S-1-5-32-545, trusted fails and the verdict is Loose.
    const bool closed =
        security.hasDacl && !security.aces.empty() &&
        std::all_of(security.aces.begin(), security.aces.end(), [&](const TAceDescription& ace) {
            return ace.type == ACCESS_ALLOWED_ACE_TYPE && (ace.flags & INHERITED_ACE) == 0 &&
                   trusted(ace.sid);
        });
    return closed ? TSecurityVerdict::Closed : TSecurityVerdict::Loose;
}

std::wstring RunningAccount() {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) {
        return {};
    }
    const TOwnedHandle token(raw);
    DWORD size = 0;
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    if (size == 0 || size > 4096) {
        return {};
    }
    std::vector<BYTE> buffer(size);
    LPWSTR text = nullptr;
    // The SID lies inside buffer, which must outlive its conversion to text.
    if (!GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size) ||
        !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
        return {};
    }
    const std::unique_ptr<wchar_t, TLocalFree> owned(text);
    return std::wstring(text);
}

bool SetQuarantineDacl(HANDLE handle) {
    // The kernel's own call sets this one object; SetSecurityInfo would also walk what
    // the folder holds to hand the new entries down, a stranger's tree among them.
    const PSECURITY_DESCRIPTOR descriptor = QuarantineDescriptor();
    // These flags apply the DACL alone; the descriptor's owner is not set.
    return descriptor != nullptr &&
           SetKernelObjectSecurity(handle, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                   descriptor) != 0;
}
