/*
 * Tests the path itself, not its target; a failed lookup answers false.
 */
#include "cli_link.h"

bool IsLinkOrReparsePoint(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
}
