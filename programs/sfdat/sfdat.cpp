/*
 * Runs one sfdat command from its raw arguments to its exit status. RunSfdat has ParseArgs turn
 * the arguments into a variant, and std::visit passes whatever it holds to the matching overload
 * of TDispatch, which prints an answer itself or hands on to RunBuild, RunList or RunScan. The
 * number that overload returns becomes the exit status. A std::exception thrown on the way ends in
 * SfdatStopped; anything else goes on to the caller.
 */
#include "sfdat.h"

#include "sfdat_args.h"

#include "cli_print.h"

#include <exception>
#include <ostream>

namespace {

// Follows the reason on a usage error, and comes before kHelp for --help; hence the blank line
// that opens kHelp.
constexpr const char* kUsage =
    "usage: sfdat build SOURCE -o OUT\n"
    "       sfdat list FILE\n"
    "       sfdat scan [-r] [-i] [-p N] SIGFILE PATH...\n"
    "       sfdat --help\n"
    "       sfdat --version\n";

constexpr const char* kHelp =
    "\n"
    "build  turns a text source (NAME<TAB>PATTERN-TEXT per line) into a signature file.\n"
    "list   prints each signature: index, name, pattern text, length in bytes.\n"
    "scan   prints one line per file: \"PATH: OK\", \"PATH: NAME FOUND\" or \"PATH: ERROR reason\".\n"
    "       -r enters subfolders (never through a link); -i prints only the FOUND lines.\n"
    "       -p N scans N files at once, one per thread (by default as many as the\n"
    "       machine has cores); the lines come out in the same order whatever N.\n"
    "       Inside a folder, only regular files are scanned: pipes, sockets, devices,\n"
    "       broken links and link loops are passed over without a line. A PATH named\n"
    "       on the command line that is not a file or folder gets an ERROR line saying why.\n"
    "Exit status, as other scanners give it (0 clean, 1 found, 2 error): scan gives 1\n"
    "when a file matched, else 2 when something could not be read, else 0; a signature\n"
    "file that does not load, or a wrong command line, gives 2. build and list give 0\n"
    "when done, 2 when they refuse.\n"
    "Control characters in names print as \\xHH (C1 ones as \\u00HH), one file per line.\n";

// Needs an overload for each alternative of TParsedArgs, or std::visit does not compile. It holds
// only references, so it must not outlive the RunSfdat call that fills it.
struct TDispatch {
    const std::filesystem::path& beside;
    std::ostream& out;
    std::ostream& err;

    int operator()(const TUsageError& usage) const {
        err << "sfdat: " << usage.reason << "\n" << kUsage;
        return kSfdatError;
    }
    int operator()(const THelpRequest&) const {
        out << kUsage << kHelp;
        return kSfdatClean;
    }
    int operator()(const TVersionRequest&) const {
        out << "sfdat " << SCOURWELL_VERSION_TEXT << "\n"
            << "default signature file: " << PrintablePath(beside) << " (sf.dat beside the program)\n";
        return kSfdatClean;
    }
    int operator()(const TBuildArgs& args) const { return RunBuild(args, out, err); }
    int operator()(const TListArgs& args) const { return RunList(args, out, err); }
    int operator()(const TScanArgs& args) const { return RunScan(args, out, err); }
};

}  // namespace

int SfdatStopped(std::string_view what, std::ostream& out, std::ostream& err) {
    out.flush();
    // Flushed first, so that results already written come before the message where both streams
    // share a terminal.
    err << "sfdat: " << what << "\n";
    return kSfdatError;
}

int RunSfdat(std::span<const std::filesystem::path> args, const std::filesystem::path& beside,
             std::ostream& out, std::ostream& err) {
    try {
        // Parsing stands inside the try too, so a throw while arguments are converted is also
        // reported. The parsed variant lives until the visit returns, so commands may keep
        // references into it meanwhile.
        return std::visit(TDispatch{beside, out, err}, ParseArgs(args));
    } catch (const std::exception& error) {
        return SfdatStopped(error.what(), out, err);
    }
}
