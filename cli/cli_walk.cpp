/*
 * Finds the files that a named path stands for and hands each to a callback, with an empty reason,
 * or with the reason why a path cannot be scanned. WalkTarget sorts out the path: a folder goes to
 * WalkFolder, which calls itself for subfolders, a file straight to the callback, and the rest to
 * Unscannable for its wording.
 */
#include "cli_walk.h"

#include "cli_folder.h"
#include "cli_link.h"

#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using TVisit = std::function<void(const fs::path&, std::string_view)>;

void WalkFolder(const fs::path& folder, bool recursive, const TVisit& visitFile) {
    std::vector<TListedEntry> entries;
    // A folder whose listing breaks off is reported once, and the entries already read from it are
    // not visited.
    if (!ListFolder(folder, entries)) {
        visitFile(folder, "cannot list the folder");
        return;
    }
    for (const TListedEntry& entry : entries) {
        std::error_code error;
        // A link to a file is scanned as the file; a link is never walked into.
        if (entry.kind == TListedKind::File ||
            (entry.kind == TListedKind::Link && fs::is_regular_file(entry.path, error))) {
            visitFile(entry.path, "");
        } else if (recursive && entry.kind == TListedKind::Folder && !IsLinkOrReparsePoint(entry.path)) {
            // Entered on the spot, before the next entry, so a subfolder's files come at its place
            // by name. The link test matters on Windows, where a junction can be listed as a
            // Folder and could lead back up the tree.
            WalkFolder(entry.path, recursive, visitFile);
        }
    }
}

// Why a path named on the command line is neither a file nor a folder to scan.
std::string_view Unscannable(const fs::path& target, const fs::file_status& status, std::error_code error) {
    // Kept apart from `error`, which still has to tell why the target's own status failed.
    std::error_code linkError;
    const bool link = fs::is_symlink(fs::symlink_status(target, linkError));
    // Tested before the type: a loop has no usable status and would otherwise end as "cannot be
    // examined".
    if (error == std::errc::too_many_symbolic_link_levels) {
        return "a link loop (too many levels of links)";
    }
    // `status` followed the link, so not_found here is about its target; without this test the
    // message would deny that the link exists.
    if (link && status.type() == fs::file_type::not_found) {
        return "a broken link (its target is missing)";
    }
    switch (status.type()) {
        case fs::file_type::not_found:
            return "no such file or folder";
        case fs::file_type::fifo:
            return "not a regular file (a named pipe)";
        case fs::file_type::socket:
            return "not a regular file (a socket)";
        case fs::file_type::block:
        case fs::file_type::character:
            return "not a regular file (a device)";
        case fs::file_type::none:
            return error == std::errc::permission_denied ? "cannot be examined (access denied)"
                                                         : "cannot be examined";
        default:
            return "not a regular file";
    }
}

}  // namespace

void WalkTarget(const fs::path& target, bool recursive, const TVisit& visitFile) {
    std::error_code error;
    // Follows links, so a link to a folder named as the target is walked, unlike one met inside a
    // folder.
    const fs::file_status status = fs::status(target, error);
    if (fs::is_directory(status)) {
        WalkFolder(target, recursive, visitFile);
    } else if (fs::is_regular_file(status)) {
        visitFile(target, "");
    } else {
        // A pipe or a device would block the scan or never end.
        visitFile(target, Unscannable(target, status, error));
    }
}
