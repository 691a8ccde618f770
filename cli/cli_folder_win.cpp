/*
 * Lists a folder with the standard directory iterator, then sorts the whole vector by name.
 */
#include "cli_folder.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

bool ListFolder(const fs::path& folder, std::vector<TListedEntry>& entries) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    // An error in opening or advancing ends the loop and makes the result false, with the entries
    // read so far kept.
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        // These tests have an error of their own, so an entry that cannot be examined becomes
        // Other without ending the listing.
        const TListedKind kind = it->is_regular_file(kindError) ? TListedKind::File
                                 : it->is_directory(kindError)  ? TListedKind::Folder
                                                                : TListedKind::Other;
        entries.push_back({it->path(), kind});
    }
    std::sort(entries.begin(), entries.end(), [](const TListedEntry& a, const TListedEntry& b) {
        return a.path.filename().native() < b.path.filename().native();
    });
    return !error;
}
