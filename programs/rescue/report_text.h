#pragma once
// Text as scourwell-rescue prints it: one-to-one (TPrintStyle::Exact), so that a report
// names each file, value and folder one way only, and nothing in a name can turn a line
// around on the screen or end it.

#include "cli_print.h"

#include <filesystem>
#include <string>
#include <string_view>

inline std::string ReportText(std::string_view utf8) {
    return Printable(utf8, TPrintStyle::Exact);
}

inline std::string ReportPath(const std::filesystem::path& path) {
    return PrintablePath(path, TPrintStyle::Exact);
}
