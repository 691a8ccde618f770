// The real ScourwellCmd.exe, copied beside the test so that it reads the test's own
// sf.dat, run to its end as a deployment tool runs it: its output read from a pipe, its
// exit code, and whether any top-level window belonged to it at any moment.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace consoletest {

struct TCleanerRun {
    std::string output;  // UTF-8, as written
    unsigned exitCode = 0;
    bool showedAWindow = false;
};

std::filesystem::path CleanerPath();
// Each argument in quotes, as a deployment tool passes them.
TCleanerRun RunCleaner(const std::vector<std::wstring>& arguments);
// The arguments exactly as an administrator typed them after the program's name.
TCleanerRun RunCleanerTyped(const std::wstring& typed);
// The file's SHA-256 in lower-case hexadecimal, by the system's older CryptoAPI (the
// cleaner uses CNG), so that the two are checked against each other.
std::wstring FileSha256(const std::filesystem::path& path);
// Runs `commandLine` through the system's command interpreter (cmd /c), from `folder`.
unsigned RunCommandInterpreter(const std::wstring& commandLine, const std::filesystem::path& folder);

}  // namespace consoletest
