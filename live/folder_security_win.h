// What a folder's security descriptor says, in a form one can compare and print: its
// owner, whether its DACL is protected from what the folder above hands down, and each
// entry of that DACL.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// One entry of a DACL: whom it names (a SID as text, S-1-5-18), its type
// (ACCESS_ALLOWED_ACE_TYPE...), the rights and the inheritance flags (OBJECT_INHERIT_ACE,
// CONTAINER_INHERIT_ACE, INHERITED_ACE...). `sid` is empty for a type whose layout
// names no SID where an allowing or denying entry does.
struct TAceDescription {
    std::wstring sid;
    BYTE type = 0;
    ACCESS_MASK mask = 0;
    BYTE flags = 0;

    bool operator==(const TAceDescription&) const = default;
};

struct TFolderSecurity {
    std::wstring owner;  // empty when the descriptor names none
    bool isProtected = false;
    bool hasDacl = false;  // false: no DACL at all, which lets everyone do anything
    std::vector<TAceDescription> aces;

    bool operator==(const TFolderSecurity&) const = default;
};

// The owner and DACL of `descriptor`; nullopt when it cannot be read.
std::optional<TFolderSecurity> DescribeSecurity(PSECURITY_DESCRIPTOR descriptor);

// The owner and DACL of what `handle` is open on (it needs READ_CONTROL); nullopt when
// the system does not give them.
std::optional<TFolderSecurity> DescribeFolderSecurity(HANDLE handle);
