#include "cli_folder.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

bool ListFolder(const fs::path& folder, std::vector<fs::directory_entry>& entries) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        entries.push_back(*it);
    }
    std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return a.path().filename().native() < b.path().filename().native();
    });
    return !error;
}
