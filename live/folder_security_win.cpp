/*
 * Turns the owner and DACL of a security descriptor into plain values. DescribeFolderSecurity
 * fetches the descriptor from an open handle and DescribeSecurity reads it; a failed call at any
 * step gives nullopt rather than a partial description.
 */
#include "folder_security_win.h"

#include <aclapi.h>
#include <sddl.h>

#include <memory>

namespace {

// Both the SID text and the descriptor that GetSecurityInfo returns are allocated by the system
// and must be released with LocalFree, not delete.
struct TLocalFree {
    void operator()(void* memory) const { LocalFree(memory); }
};

std::optional<std::wstring> SidText(PSID sid) {
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text)) {
        return std::nullopt;
    }
    const std::unique_ptr<wchar_t, TLocalFree> owned(text);
    return std::wstring(text);
}

// The SID of an allowing or denying entry, which both lay out alike; empty for another
// type.
std::optional<std::wstring> AceSid(const ACE_HEADER* header) {
    // Object entries put flags and GUIDs where SidStart would be. Empty text, unlike nullopt, lets
    // the description go on past such an entry.
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_DENIED_ACE_TYPE) {
        return std::wstring();
    }
    const auto* ace = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(header);
    // SidStart is only the first DWORD of the SID, which runs on past the structure, so its
    // address is the SID's.
    return SidText(const_cast<DWORD*>(&ace->SidStart));
}

}  // namespace

std::optional<TFolderSecurity> DescribeSecurity(PSECURITY_DESCRIPTOR descriptor) {
    TFolderSecurity security;
    PSID owner = nullptr;
    BOOL ownerDefaulted = FALSE;
    if (!GetSecurityDescriptorOwner(descriptor, &owner, &ownerDefaulted)) {
        return std::nullopt;
    }
    if (owner != nullptr) {
        const std::optional<std::wstring> text = SidText(owner);
        if (!text) {
            return std::nullopt;
        }
        security.owner = *text;
    }
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    BOOL present = FALSE;
    BOOL daclDefaulted = FALSE;
    PACL dacl = nullptr;
    if (!GetSecurityDescriptorControl(descriptor, &control, &revision) ||
        !GetSecurityDescriptorDacl(descriptor, &present, &dacl, &daclDefaulted)) {
        return std::nullopt;
    }
    security.isProtected = (control & SE_DACL_PROTECTED) != 0;
    // A DACL present but null counts as none. One with no entries is different: hasDacl is true,
    // aces stays empty and nobody is granted access.
    security.hasDacl = present && dacl != nullptr;
    for (DWORD index = 0; security.hasDacl && index < dacl->AceCount; ++index) {
        void* entry = nullptr;
        if (!GetAce(dacl, index, &entry)) {
            return std::nullopt;
        }
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        const std::optional<std::wstring> sid = AceSid(header);
        if (!sid) {
            return std::nullopt;
        }
        const ACCESS_MASK mask = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(header)->Mask;
        security.aces.push_back({*sid, header->AceType, mask, header->AceFlags});
    }
    return security;
}

std::optional<TFolderSecurity> DescribeFolderSecurity(HANDLE handle) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                        nullptr, nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The owner and DACL pointers that DescribeSecurity obtains lie inside this block, so it is
    // freed only after that call returns.
    const std::unique_ptr<void, TLocalFree> owned(descriptor);
    return DescribeSecurity(descriptor);
}
