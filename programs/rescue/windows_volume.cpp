#include "windows_volume.h"

#include "ascii_case.h"
#include "autorun_match.h"
#include "cli_folder.h"
#include "folder_visit_posix.h"
#include "report_text.h"
#include "run_folders.h"
#include "wide_text.h"

#include <algorithm>

namespace {

namespace fs = std::filesystem;

// The entries of `folder` of a kind that `keep` accepts and whose name equals `name`
// without regard to ASCII case, in name order. Only those are kept as the folder is
// listed, however many entries it has.
template <typename TKeep>
std::vector<fs::path> FindEntries(const fs::path& folder, std::string_view name, TKeep keep) {
    std::vector<fs::path> found;
    VisitFolder(folder, [&](std::string_view entry, TEntryKind kind) {
        if (keep(kind) && SameWindowsName(entry, name)) {
            found.push_back(folder / entry);
        }
    });
    std::sort(found.begin(), found.end());
    return found;
}

// Every folder reached from each of `starts` through the names of `path` in turn.
std::vector<fs::path> FindAlong(std::vector<fs::path> starts, std::initializer_list<std::string_view> path) {
    for (const std::string_view name : path) {
        std::vector<fs::path> next;
        for (const fs::path& start : starts) {
            for (fs::path& found : FindFolders(start, name)) {
                next.push_back(std::move(found));
            }
        }
        starts = std::move(next);
    }
    return starts;
}

// The entries of `folder` named `name` in any case that are folders or symbolic links:
// a folder to scan that is a link (a junction as ntfs-3g shows it) is named in the
// report as not analysed, never passed over in silence.
std::vector<fs::path> FindFoldersToScan(const fs::path& folder, std::string_view name) {
    return FindEntries(
        folder, name, [](TEntryKind kind) { return kind == TEntryKind::Folder || kind == TEntryKind::Link; });
}

// The name as the volume spells it: the run's names are ASCII.
std::string VolumeName(std::wstring_view name) {
    return WideToUtf8RestoringBytes(name);
}

// Each profile's temporary folder under the layout's profiles folder at the volume's
// root, found name by name in any case.
void AddProfileTemps(const fs::path& root, const TProfileLayout& layout, std::vector<fs::path>& folders) {
    std::vector<std::string> way;
    for (const std::wstring& name : PathNames(layout.temp)) {
        way.push_back(VolumeName(name));
    }
    const std::string temp = way.back();
    way.pop_back();
    for (const fs::path& profilesFolder : FindFolders(root, VolumeName(layout.profiles))) {
        // Only the profiles' names are kept: a folder that holds many files costs no
        // memory for them.
        std::vector<std::string> profiles;
        VisitFolder(profilesFolder, [&profiles](std::string_view name, TEntryKind kind) {
            if (kind == TEntryKind::Folder) {
                profiles.emplace_back(name);
            }
        });
        std::sort(profiles.begin(), profiles.end());
        for (const std::string& profile : profiles) {
            std::vector<fs::path> parents = {profilesFolder / profile};
            for (const std::string& name : way) {
                parents = FindAlong(std::move(parents), {name});
            }
            for (const fs::path& parent : parents) {
                for (fs::path& found : FindFoldersToScan(parent, temp)) {
                    folders.push_back(std::move(found));
                }
            }
        }
    }
}

}  // namespace

bool SameWindowsName(std::string_view entry, std::string_view name) {
    // ASCII case leaves a name's length in bytes as it is.
    return entry.size() == name.size() &&
           AsciiUpper(Utf8ToWideKeepingBytes(entry)) == AsciiUpper(Utf8ToWideKeepingBytes(name));
}

std::vector<fs::path> FindFolders(const fs::path& folder, std::string_view name) {
    return FindEntries(folder, name, [](TEntryKind kind) { return kind == TEntryKind::Folder; });
}

std::optional<fs::path> FindFile(const fs::path& folder, std::string_view name) {
    const auto found = FindEntries(folder, name, [](TEntryKind kind) { return kind == TEntryKind::File; });
    return found.empty() ? std::nullopt : std::optional<fs::path>(found.front());
}

std::optional<TInstallation> FindInstallation(const fs::path& root, std::string& why) {
    std::vector<TListedEntry> entries;
    if (!ListFolder(root, entries)) {
        why = ReportPath(root) + " ne peut pas être lu (absent, pas un dossier, ou accès refusé)";
        return std::nullopt;
    }
    std::vector<TInstallation> found;
    std::vector<fs::path> withoutHive;
    for (const TListedEntry& entry : entries) {
        if (entry.kind != TListedKind::Folder) {
            continue;
        }
        for (const fs::path& config : FindAlong({entry.path}, {"System32", "config"})) {
            if (const auto hive = FindFile(config, "SOFTWARE")) {
                found.push_back({root, entry.path, *hive, L""});
            } else {
                withoutHive.push_back(config);
            }
        }
    }
    if (found.size() == 1) {
        return found.front();
    }
    if (found.size() > 1) {
        why = "plusieurs installations de Windows sur ce volume (" + ReportPath(found[0].windows) + ", " +
              ReportPath(found[1].windows) + "...) : rien n'a été fait";
    } else if (!withoutHive.empty()) {
        why = "la ruche du registre SOFTWARE manque dans " + ReportPath(withoutHive.front()) +
              " : sans elle, les clés autorun ne peuvent pas être lues";
    } else {
        why = ReportPath(root) +
              " n'est pas un volume système Windows : aucun dossier (WINDOWS, Windows, WINNT...) à sa "
              "racine ne contient System32\\config\\SOFTWARE";
    }
    return std::nullopt;
}

std::wstring WindowsPath(const TInstallation& installation, const fs::path& mounted) {
    std::wstring path = installation.drive;
    for (const fs::path& name : mounted.lexically_relative(installation.root)) {
        if (name != ".") {
            path += L'\\' + Utf8ToWideKeepingBytes(name.native());
        }
    }
    return path;
}

std::vector<fs::path> FoldersToScan(const TInstallation& installation) {
    const fs::path& windows = installation.windows;
    std::vector<fs::path> folders;
    for (const std::wstring_view name : kRescueRun.inWindows) {
        if (name.empty()) {
            folders.push_back(windows);
            continue;
        }
        for (fs::path& found : FindFoldersToScan(windows, VolumeName(name))) {
            folders.push_back(std::move(found));
        }
    }
    // A volume has no account running to give its own temporary folder.
    static_assert(!kRescueRun.accountTemp);
    if (kRescueRun.profileTemps) {
        for (const TProfileLayout& layout : kProfileLayouts) {
            AddProfileTemps(installation.root, layout, folders);
        }
    }
    return folders;
}
