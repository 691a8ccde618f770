/*
 * Reads the string values of the machine's two Run keys from an offline hive and tells whether one
 * of them launches a given file. The variables in each value are expanded once, on reading, and
 * LaunchesFile works on that stored text.
 */
#include "startup_values.h"

#include "autorun_match.h"
#include "offline_environment.h"
#include "rescue_text.h"

namespace {

struct TRunView {
    const char* path;  // in the SOFTWARE hive
    const char* shown;
};
// `path` starts below SOFTWARE because the hive's root is that key; `shown` is the full name for
// the user.
constexpr TRunView kViews[] = {
    {"Microsoft\\Windows\\CurrentVersion\\Run", "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"},
    {"Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run",
     "HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run"},
};

}  // namespace

std::vector<TStartupValue> ReadStartupValues(const THive& hive, const TOfflineEnvironment& environment) {
    std::vector<TStartupValue> found;
    for (const TRunView& view : kViews) {
        const hive_node_h key = hive.Find(view.path);
        // A missing key is no error: a 32-bit Windows has no Wow6432Node.
        if (key == 0) {
            continue;
        }
        for (THiveValue& value : hive.Values(key)) {
            if (value.text) {
                // Expanded in its own statement, before the text is moved away below.
                std::wstring expanded = environment.Expand(Utf8ToWide(*value.text));
                found.push_back({view.shown, key, value.handle, std::move(value.name), std::move(*value.text),
                                 std::move(expanded)});
            }
        }
    }
    return found;
}

bool LaunchesFile(const TStartupValue& value, const std::wstring& folder, const std::string& fileName) {
    const std::wstring folders[] = {folder};
    return NamesFile(value.expanded, Utf8ToWide(fileName), folders);
}
