/*
 * Folder paths are built here as plain text ending in a backslash, and only the caller's isFolder
 * looks at a disk.
 */
#include "run_folders.h"

#include <ranges>

#include "windows_path.h"

std::wstring InWindowsFolder(const std::wstring& windows, std::wstring_view relative) {
    const std::wstring folder = WithBackslash(windows);
    // An empty name returns early, since appending its backslash would double the one already
    // there.
    return relative.empty() ? folder : folder + std::wstring(relative) + L"\\";
}

std::optional<std::wstring> ProfileTempFolder(const std::wstring& profile,
                                              const std::function<bool(const std::wstring&)>& isFolder) {
    // The table is oldest first, so reversing it tries AppData\Local\Temp before Local
    // Settings\Temp.
    for (const TProfileLayout& layout : kProfileLayouts | std::views::reverse) {
        const std::wstring folder = WithBackslash(profile) + std::wstring(layout.temp) + L"\\";
        if (isFolder(folder)) {
            return folder;
        }
    }
    return std::nullopt;
}

std::vector<std::wstring> PathNames(std::wstring_view relative) {
    std::vector<std::wstring> names;
    // Empty pieces are kept: "Temp\" gives Temp, then an empty name.
    for (const auto name : relative | std::views::split(L'\\')) {
        names.emplace_back(name.begin(), name.end());
    }
    return names;
}
