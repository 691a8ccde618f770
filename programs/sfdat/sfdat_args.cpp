#include "sfdat_args.h"

namespace {

using std::filesystem::path;

bool IsOption(const path& arg) {
    const std::string text = ToUtf8(arg);
    return text.size() > 1 && text[0] == '-';
}

TParsedArgs ParseBuild(std::span<const path> args) {
    TBuildArgs build;
    bool haveSource = false;
    bool haveOutput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (ToUtf8(args[i]) == "-o") {
            if (haveOutput || i + 1 == args.size()) {
                return TUsageError{"build needs one -o OUT"};
            }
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
    if (args.size() != 1 || IsOption(args[0])) {
        return TUsageError{"list needs exactly one FILE"};
    }
    return TListArgs{args[0]};
}

// Options may stand anywhere; "--" ends them, for paths that begin with '-'.
TParsedArgs ParseScan(std::span<const path> args) {
    TScanArgs scan;
    std::vector<path> operands;
    bool optionsEnded = false;
    for (const path& arg : args) {
        const std::string text = ToUtf8(arg);
        if (optionsEnded || !IsOption(arg)) {
            operands.push_back(arg);
        } else if (text == "--") {
            optionsEnded = true;
        } else if (text == "-r") {
            scan.recursive = true;
        } else if (text == "-i") {
            scan.onlyFound = true;
        } else {
            return TUsageError{"unknown option '" + text + "' for scan"};
        }
    }
    if (operands.size() < 2) {
        return TUsageError{"scan needs SIGFILE and at least one PATH"};
    }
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
    const auto rest = args.subspan(1);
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
