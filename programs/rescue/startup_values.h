#pragma once
// The start-up values of the offline system: every string value of the machine-wide
// Run key, in its 64-bit and its 32-bit (Wow6432Node) view, and which of them launch
// an infected file by the program's own rule (ValuesToRemove), each view with the
// folders as it sees them.

#include "autorun_match.h"
#include "offline_hive.h"
#include "software_keys.h"

#include <filesystem>
#include <string>
#include <vector>

class TOfflineEnvironment;
struct TInstallation;

struct TStartupValue {
    std::string keyName;  // as Windows shows it, "HKLM\SOFTWARE\...\Run"
    hive_node_h key = 0;
    hive_value_h handle = 0;
    bool wow64View = false;  // the 32-bit programs' view, under Wow6432Node
    std::string name;        // UTF-8
    std::string data;        // UTF-8, as stored
    TStartupEntry entry;     // the same, as the start-up rule reads it
};

// A string value of a Run key that libhivex cannot read, or a Run key whose values it
// cannot list: Windows may still launch what it holds, so it is never passed over.
struct TUnreadableValue {
    std::string keyName;  // as Windows shows it
    std::string name;     // UTF-8; "" when the name is what cannot be read, or for the whole key
    std::string why;      // in French
    int count = 1;        // how many values this stands for
};

// What of the Run keys could not be read.
struct TUnreadStartup {
    std::vector<TUnreadableValue> values;
    std::vector<TKeyNotReached> keys;  // a view's Run key beyond a key that cannot be read
};

// The string values of both views, in key then stored order; values of other types
// are read past, and a missing key (no Wow6432Node on 32-bit Windows) holds none.
// What cannot be read goes to `unread`.
std::vector<TStartupValue> ReadStartupValues(const THive& hive, TUnreadStartup& unread);

// An infected file: where it is mounted, its folder as Windows names it (ending in a
// backslash) and its name.
struct TInfectedFile {
    std::filesystem::path mounted;
    std::wstring folder;
    std::string name;
};

// The values that launch one of `files`, in their own order: every one of them, in both
// views (kRescueStartupPolicy). A file's folder counts in its long spelling and in its
// short one where the volume holds DOS names; a bare name counts where
// BareNamesFindFiles says, for the volume's folders as each view's programs name them:
// a file of the Windows folder, system, and system32 in the 64-bit view or SysWOW64 in
// the 32-bit one. A file in SysWOW64 is matched by its own folder only, never by a
// "system32" spelling: a value naming <SystemRoot>\system32\ may as well launch the
// 64-bit file of that name, which is another file and may be Windows' own.
std::vector<const TStartupValue*> ValuesLaunching(const std::vector<TStartupValue>& values,
                                                  const std::vector<TInfectedFile>& files,
                                                  const TInstallation& installation,
                                                  const TOfflineEnvironment& environment);
