/*
 * Builds a small table of variables for a Windows that is not running, then uses it to replace
 * %NAME% in text. The constructor first adds the names derived from the system folder, then those
 * read from the hive, passing each stored value through Expand before adding it. Order therefore
 * matters: a value can use only variables added before it. Keys that could not be reached are
 * collected beside the table.
 */
#include "offline_environment.h"

#include <algorithm>

#include "ascii_case.h"
#include "autorun_match.h"
#include "offline_hive.h"
#include "wide_text.h"

namespace {

constexpr char kCurrentVersion[] = "Microsoft\\Windows\\CurrentVersion";
constexpr char kProfileList[] = "Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

// Where Windows itself takes each variable from when it starts.
struct TFromHive {
    const wchar_t* variable;
    const char* key;
    const char* value;
};
// Rows are handled from top to bottom, so a stored value may name a variable from a row above it
// but not from one below.
constexpr TFromHive kFromHive[] = {
    {L"ProgramFiles", kCurrentVersion, "ProgramFilesDir"},
    {L"ProgramFiles(x86)", kCurrentVersion, "ProgramFilesDir (x86)"},
    {L"ProgramW6432", kCurrentVersion, "ProgramW6432Dir"},
    {L"CommonProgramFiles", kCurrentVersion, "CommonFilesDir"},
    {L"CommonProgramFiles(x86)", kCurrentVersion, "CommonFilesDir (x86)"},
    {L"CommonProgramW6432", kCurrentVersion, "CommonW6432Dir"},
    {L"ProgramData", kProfileList, "ProgramData"},
    {L"ALLUSERSPROFILE", kProfileList, "ProgramData"},  // so on Vista and later
};

}  // namespace

TOfflineEnvironment::TOfflineEnvironment(const THive& hive, const std::wstring& systemRoot) {
    // Windows names the folder without a final backslash whatever the hive holds
    // ("C:\WINNT\"), so that "%SystemRoot%\system32" never doubles it.
    std::wstring folder = systemRoot;
    // "C:\WINNT\" becomes "C:\WINNT", while "C:\" keeps its backslash, without which it would no
    // longer name the root.
    while (folder.size() > 3 && folder.ends_with(L'\\')) {
        folder.pop_back();
    }
    Add(L"SystemRoot", folder);
    Add(L"windir", folder);
    Add(L"SystemDrive", folder.substr(0, 2));
    // Their stored values may themselves name the three above ("%SystemDrive%\ProgramData").
    for (const TFromHive& from : kFromHive) {
        const TTextLookup found = hive.Text(from.key, from.value);
        if (found.text) {
            // A value the hive does not hold adds no variable, so Expand leaves that name as
            // written instead of replacing it with nothing.
            Add(from.variable, Expand(Utf8ToWideKeepingBytes(*found.text)));
        }
        // Several rows share a key, so an unreachable key is reported once and not once per
        // variable.
        const bool told = std::any_of(
            notReached_.begin(), notReached_.end(),
            [&from](const TKeyNotReached& key) { return key.sought == SoftwareKeyName(from.key); });
        if (found.unreadable && !told) {
            notReached_.push_back(NotReached(from.key, *found.unreadable));
        }
    }
}

void TOfflineEnvironment::Add(std::wstring_view name, std::wstring value) {
    // Names are stored in upper case because Expand converts the name it looks up in the same way;
    // both must change together.
    variables_.emplace_back(AsciiUpper(name), std::move(value));
}

std::wstring TOfflineEnvironment::Expand(std::wstring_view text) const {
    std::wstring expanded;
    while (!text.empty()) {
        const std::size_t open = text.find(L'%');
        const std::size_t close = open == std::wstring_view::npos ? open : text.find(L'%', open + 1);
        // Without a pair of percent signs nothing more can be replaced, and the remaining text is
        // appended after the loop.
        if (close == std::wstring_view::npos) {
            break;
        }
        expanded += text.substr(0, open);
        const std::wstring name = AsciiUpper(text.substr(open + 1, close - open - 1));
        const auto known = std::find_if(variables_.begin(), variables_.end(),
                                        [&name](const auto& variable) { return variable.first == name; });
        if (known != variables_.end()) {
            // The inserted value is not scanned again, so a percent sign inside it cannot start
            // another replacement.
            expanded += known->second;
            text.remove_prefix(close + 1);
        } else {
            // The name stays as written; its closing % may open the next one.
            expanded += text.substr(open, close - open);
            // With windir as "C:\WINNT" and foo unknown, "%foo%windir%" first yields "%foo" and
            // leaves "%windir%", giving "%fooC:\WINNT". At least the opening percent sign is
            // consumed, so the loop ends.
            text.remove_prefix(close);
        }
    }
    return expanded + std::wstring(text);
}
