#pragma once
// sfdat: builds, lists and scans with signature files. Each command takes its
// parsed arguments, writes its results to `out` and its messages to `err`, and
// returns the process exit status.

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

struct TBuildArgs {
    std::filesystem::path source;
    std::filesystem::path output;
};

struct TListArgs {
    std::filesystem::path file;
};

struct TScanArgs {
    bool recursive = false;
    bool onlyFound = false;
    std::filesystem::path signatureFile;
    std::vector<std::filesystem::path> targets;
};

// Exit status of a wrong command line (and, for scan, of an unloadable signature file).
inline constexpr int kExitUsage = 2;

// `beside` is sf.dat in the program's own folder, which --version names.
int RunSfdat(std::span<const std::filesystem::path> args, const std::filesystem::path& beside,
             std::ostream& out, std::ostream& err);

int RunBuild(const TBuildArgs& args, std::ostream& out, std::ostream& err);
int RunList(const TListArgs& args, std::ostream& out, std::ostream& err);
int RunScan(const TScanArgs& args, std::ostream& out, std::ostream& err);
