/*
 * Sorts the command line into the arguments of one command, or a TUsageError that says what is
 * wrong. ParseArgs chooses by the first argument and gives the rest to that command's parser,
 * which stops at the first mistake. Arguments are compared as UTF-8 text, but operands are stored
 * as the paths they came as, with no check here that they exist.
 */
#include "sfdat_args.h"

#include <algorithm>
#include <charconv>
#include <thread>

namespace {

using std::filesystem::path;

bool IsOption(const path& arg) {
    const std::string text = ToUtf8(arg);
    // A lone "-" is an operand, while "--" and "-5" count as options.
    return text.size() > 1 && text[0] == '-';
}

TParsedArgs ParseBuild(std::span<const path> args) {
    TBuildArgs build;
    bool haveSource = false;
    bool haveOutput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Tested before IsOption, which would refuse "-o" as unexpected. SOURCE and -o OUT may
        // come in either order.
        if (ToUtf8(args[i]) == "-o") {
            if (haveOutput || i + 1 == args.size()) {
                return TUsageError{"build needs one -o OUT"};
            }
            // Takes the next argument whatever it looks like, so OUT may begin with '-', which
            // SOURCE may not.
            build.output = args[++i];
            haveOutput = true;
        } else if (IsOption(args[i]) || haveSource) {
            return TUsageError{"unexpected argument '" + ToUtf8(args[i]) + "' for build"};
        } else {
            build.source = args[i];
            haveSource = true;
        }
    }
    if (!haveSource || !haveOutput) {
        return TUsageError{"build needs SOURCE and -o OUT"};
    }
    return build;
}

TParsedArgs ParseList(std::span<const path> args) {
    // The size is tested first, so args[0] is read only when it exists.
    if (args.size() != 1 || IsOption(args[0])) {
        return TUsageError{"list needs exactly one FILE"};
    }
    return TListArgs{args[0]};
}

// The most threads -p takes: each holds a block of memory.
constexpr unsigned kMostThreads = 256;

// -p's number, 1 to kMostThreads; 0 for anything else.
unsigned ThreadCount(const std::string& text) {
    unsigned count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // from_chars stops at the first character that is no digit, so "8x" leaves `end` short of the
    // text's end and gives 0. "+4", an empty text and a number too large for unsigned set `error`
    // instead.
    const bool whole = error == std::errc() && end == text.data() + text.size();
    return whole && count <= kMostThreads ? count : 0;
}

// Options may stand anywhere; "--" ends them, for paths that begin with '-'.
TParsedArgs ParseScan(std::span<const path> args) {
    TScanArgs scan;
    // hardware_concurrency may return 0 when the count is unknown; the scan then uses one thread.
    scan.threads = std::max(1U, std::thread::hardware_concurrency());
    std::vector<path> operands;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const path& arg = args[i];
        const std::string text = ToUtf8(arg);
        // Once "--" has been seen everything is an operand, even a second "--".
        if (optionsEnded || !IsOption(arg)) {
            operands.push_back(arg);
        } else if (text == "--") {
            optionsEnded = true;
        } else if (text == "-r") {
            scan.recursive = true;
        } else if (text == "-i") {
            scan.onlyFound = true;
        } else if (text == "-p") {
            // A -p at the very end gives 0, the same as a bad number, so one test refuses both.
            // When -p is repeated, the last one counts.
            scan.threads = i + 1 < args.size() ? ThreadCount(ToUtf8(args[++i])) : 0;
            if (scan.threads == 0) {
                return TUsageError{"-p needs a number of threads from 1 to " + std::to_string(kMostThreads)};
            }
        } else {
            return TUsageError{"unknown option '" + text + "' for scan"};
        }
    }
    if (operands.size() < 2) {
        return TUsageError{"scan needs SIGFILE and at least one PATH"};
    }
    // Operands keep their order wherever options stand: "sf.dat -r a b" gives sf.dat as the
    // signature file and a, b as targets.
    scan.signatureFile = operands.front();
    scan.targets.assign(operands.begin() + 1, operands.end());
    return scan;
}

}  // namespace

TParsedArgs ParseArgs(std::span<const path> args) {
    if (args.empty()) {
        return TUsageError{"no command given"};
    }
    const std::string command = ToUtf8(args[0]);
    // Valid only because an empty `args` has already returned.
    const auto rest = args.subspan(1);
    // Whatever follows --help or --version is ignored.
    if (command == "--help" || command == "-h") {
        return THelpRequest{};
    }
    if (command == "--version") {
        return TVersionRequest{};
    }
    if (command == "build") {
        return ParseBuild(rest);
    }
    if (command == "list") {
        return ParseList(rest);
    }
    if (command == "scan") {
        return ParseScan(rest);
    }
    return TUsageError{"unknown command '" + command + "'"};
}
