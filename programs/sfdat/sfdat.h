#pragma once
// sfdat: builds, lists and scans with signature files. Each command takes its
// parsed arguments, writes its results to `out` and its messages to `err`, and
// returns the process exit status.

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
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
    // Files scanned at once, each on its own thread (-p N; by default the number of cores).
    unsigned threads = 1;
    std::filesystem::path signatureFile;
    std::vector<std::filesystem::path> targets;
};

// Exit status. sfdat is a scanner, not a cleaner: it keeps the convention of the scanners
// it stands beside (0 clean, 1 found, 2 error), not the cleaners' table of cli/cleaner_exit.h.
// Done; for scan, every file read and none matched.
inline constexpr int kSfdatClean = 0;
// scan: a file matched (whatever else could not be read).
inline constexpr int kSfdatFound = 1;
// scan: something could not be read; any command: a wrong command line, a signature
// file that does not load, or for build a source refused, nothing written.
inline constexpr int kSfdatError = 2;

// What ends sfdat when an error no command expects leaves it: the output so far flushed,
// "sfdat: WHAT" on `err`, and kSfdatError.
int SfdatStopped(std::string_view what, std::ostream& out, std::ostream& err);

// `beside` is sf.dat in the program's own folder, which --version names.
int RunSfdat(std::span<const std::filesystem::path> args, const std::filesystem::path& beside,
             std::ostream& out, std::ostream& err);

int RunBuild(const TBuildArgs& args, std::ostream& out, std::ostream& err);
int RunList(const TListArgs& args, std::ostream& out, std::ostream& err);
int RunScan(const TScanArgs& args, std::ostream& out, std::ostream& err);
