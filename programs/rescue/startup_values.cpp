/*
 * Collects the string values of the Run key from an offline SOFTWARE hive, then picks those that
 * launch an infected file. ReadStartupValues walks both registry views and tags each value with
 * its view and hive handles, while what could not be read goes to separate lists. ValuesLaunching
 * takes that result and matches each view apart, because the same folder name can mean different
 * folders to 32-bit and 64-bit programs.
 */
#include "startup_values.h"

#include "ascii_case.h"
#include "command_folders.h"
#include "dos_names.h"
#include "offline_environment.h"
#include "startup_policy.h"
#include "wide_text.h"
#include "windows_volume.h"

#include <algorithm>
#include <set>

namespace {

namespace fs = std::filesystem;

struct TRunView {
    std::string path;  // in the SOFTWARE hive
    bool wow64;
};

// The 64-bit view comes first, which sets the order of the values found and so of those matched
// later.
const TRunView kViews[] = {
    {std::string(kRunKeyPath), false},
    {std::string(kWow64Node) + "\\" + std::string(kRunKeyPath), true},
};

// Whether `name` is `wanted` without regard to ASCII case.
bool Named(const fs::path& name, std::wstring_view wanted) {
    return AsciiUpper(Utf8ToWideKeepingBytes(name.native())) == AsciiUpper(wanted);
}

// The Windows folder's subfolder that the view's programs call `name`, by the name it
// has on the volume, which is the 64-bit programs' one: 32-bit programs are shown
// SysWOW64 as system32.
std::wstring_view OnTheVolume(std::wstring_view name, TRunKeyView view) {
    // "System32" becomes SysWOW64 in the 32-bit view and stays as it is in the 64-bit one; other
    // names come back unchanged. The result may point into the caller's text, so it must not
    // outlive it.
    return view == TRunKeyView::ThirtyTwoBit && AsciiUpper(name) == L"SYSTEM32" ? L"SysWOW64" : name;
}

// Whether the view's bare command names find files of `folder` (mounted).
bool SearchedForCommands(const fs::path& folder, const TInstallation& installation, TRunKeyView view) {
    // An empty name stands for the Windows folder itself; any other must be its direct subfolder.
    // For "system32" in the 32-bit view, the volume's SysWOW64 matches and its System32 does not.
    // The paths are compared as written, so both must start from the same mounted spelling.
    return BareNamesFindFiles(view, [&](std::wstring_view name) {
        if (name.empty()) {
            return folder == installation.windows;
        }
        return folder.parent_path() == installation.windows &&
               Named(folder.filename(), OnTheVolume(name, view));
    });
}

TFileFolder FolderAsSeen(const TInfectedFile& file, const TInstallation& installation, TRunKeyView view) {
    const fs::path folder = file.mounted.parent_path();
    TFileFolder seen{{file.folder}, SearchedForCommands(folder, installation, view)};
    if (auto dosSpelling = ShortWindowsPath(installation, folder)) {
        // Spellings end in a backslash: file.folder already has its own, the short path gets one
        // here.
        seen.spellings.push_back(*dosSpelling + L'\\');
    }
    return seen;
}

// Why a value was not read.
std::string UnreadReason(TValueUnread unread) {
    // Budget is not worded here, since ReadStartupValues counts those values apart.
    switch (unread) {
        case TValueUnread::Type:
            return "son type ne se lit pas";
        case TValueUnread::Name:
            return "une valeur dont le nom ne se lit pas";
        case TValueUnread::TooLong:
            return "plus de 32 767 caractères, plus long qu'une ligne de commande de Windows";
        default:
            return "son texte ne se lit pas";
    }
}

}  // namespace

std::vector<TStartupValue> ReadStartupValues(const THive& hive, TUnreadStartup& unread) {
    std::vector<TStartupValue> found;
    for (const TRunView& view : kViews) {
        const TKeyLookup key = hive.Find(view.path);
        if (key.unreadable) {
            unread.keys.push_back(NotReached(view.path, *key.unreadable));
        }
        // Node 0 leaves nothing to list. A key that is simply missing is skipped without a trace;
        // one that could not be reached was noted just above.
        if (key.node == 0) {
            continue;
        }
        const std::string keyName = SoftwareKeyName(view.path);
        std::string why;
        auto values = hive.Values(key.node, why);
        if (!values) {
            // An empty name makes this entry stand for the whole key.
            unread.values.push_back({keyName, "", why});
            continue;
        }
        int notRead = 0;  // past the hive's text budget
        for (THiveValue& value : *values) {
            const bool text = value.type == hive_t_REG_SZ || value.type == hive_t_REG_EXPAND_SZ;
            // Values past the budget are counted and reported once after the loop: three of them
            // give one entry with a count of 3, not three entries.
            if (value.unread == TValueUnread::Budget) {
                ++notRead;
            } else if (value.unread == TValueUnread::Name) {
                // A value of another type is read past, whatever its name.
                if (text) {
                    unread.values.push_back({keyName, "", UnreadReason(value.unread)});
                }
            } else if (value.unread != TValueUnread::None) {
                // Reported without looking at `text`, because the type itself may be what could
                // not be read.
                unread.values.push_back({keyName, value.name, UnreadReason(value.unread)});
            } else if (value.text) {
                // The entry is built before the push_back below, which moves the name and text it
                // is made from.
                TStartupEntry entry{Utf8ToWideKeepingBytes(value.name),
                                    static_cast<std::uint32_t>(value.type),
                                    Utf8ToWideKeepingBytes(*value.text)};
                found.push_back({keyName, key.node, value.handle, view.wow64, std::move(value.name),
                                 std::move(*value.text), std::move(entry)});
            }
        }
        if (notRead > 0) {
            unread.values.push_back({keyName, "",
                                     std::to_string(notRead) +
                                         (notRead > 1 ? " valeurs non lues : " : " valeur non lue : ") +
                                         kHiveTextBudgetSpent,
                                     notRead});
        }
    }
    return found;
}

std::vector<const TStartupValue*> ValuesLaunching(const std::vector<TStartupValue>& values,
                                                  const std::vector<TInfectedFile>& files,
                                                  const TInstallation& installation,
                                                  const TOfflineEnvironment& environment) {
    // An offline system has no view of its own: the rescue reads both, as its policy says.
    static_assert(kRescueStartupPolicy.views == TStartupViews::Both);
    const TExpand expand = [&environment](std::wstring_view text) { return environment.Expand(text); };
    // A set keeps a value once even when several files match it, and gives the indexes back in
    // ascending order, which is the order of `values`.
    std::set<std::size_t> launching;
    for (const bool wow64View : {false, true}) {
        const TRunKeyView view = wow64View ? TRunKeyView::ThirtyTwoBit : TRunKeyView::SixtyFourBit;
        // ValuesToRemove answers with positions in `entries`, and inView turns them back into
        // positions in `values`. If values 2 and 3 are the 32-bit ones, inView is {2, 3} and a
        // chosen 1 means value 3.
        std::vector<std::size_t> inView;  // indexes in `values`
        std::vector<TStartupEntry> entries;
        for (std::size_t index = 0; index < values.size(); ++index) {
            if (values[index].wow64View == wow64View) {
                inView.push_back(index);
                entries.push_back(values[index].entry);
            }
        }
        for (const TInfectedFile& file : files) {
            const TFileFolder folder = FolderAsSeen(file, installation, view);
            for (const std::size_t chosen : ValuesToRemove(entries, Utf8ToWideKeepingBytes(file.name), folder,
                                                           kRescueStartupPolicy.kind, expand)) {
                launching.insert(inView[chosen]);
            }
        }
    }
    // The pointers lead into the caller's vector, which must stay alive and unchanged while they
    // are used.
    std::vector<const TStartupValue*> found;
    for (const std::size_t index : launching) {
        found.push_back(&values[index]);
    }
    return found;
}
