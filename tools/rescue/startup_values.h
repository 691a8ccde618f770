#pragma once
// The start-up values of the offline system: every string value of the machine-wide
// Run key, in its 64-bit and its 32-bit (Wow6432Node) view, and whether one launches
// a given file by the program's own rule (NamesFile).

#include "offline_hive.h"

#include <string>
#include <vector>

class TOfflineEnvironment;

struct TStartupValue {
    std::string keyName;  // as Windows shows it, "HKLM\SOFTWARE\...\Run"
    hive_node_h key = 0;
    hive_value_h handle = 0;
    std::string name;       // UTF-8
    std::string data;       // UTF-8, as stored
    std::wstring expanded;  // with the offline system's variables expanded
};

// The string values of both views, in key then stored order; values of other types
// are read past, and a missing key (no Wow6432Node on 32-bit Windows) holds none.
std::vector<TStartupValue> ReadStartupValues(const THive& hive, const TOfflineEnvironment& environment);

// Whether the value launches the file `fileName` (UTF-8) lying in the folder that
// Windows names `folder` (ending in a backslash). A file in SysWOW64 is matched by its
// own folder only, not by a "system32" spelling that a 32-bit program would have had
// redirected there: a value naming <SystemRoot>\system32\ may as well launch the
// 64-bit file of that name, which is another file and may be Windows' own.
bool LaunchesFile(const TStartupValue& value, const std::wstring& folder, const std::string& fileName);
