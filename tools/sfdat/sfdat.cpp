/*
 * Parses the command line into one alternative per command and runs the matching one; an exception
 * escaping a command ends as a message on `err` and the usage exit code.
 */
#include "sfdat.h"

#include "sfdat_args.h"

#include <exception>
#include <ostream>

namespace {

constexpr const char* kUsage =
    "usage: sfdat build SOURCE -o OUT\n"
    "       sfdat list FILE\n"
    "       sfdat scan [-r] [-i] SIGFILE PATH...\n";

// A new command needs its overload here, or std::visit does not compile.
struct TDispatch {
    std::ostream& out;
    std::ostream& err;

    int operator()(const TUsageError& usage) const {
        err << "sfdat: " << usage.reason << "\n" << kUsage;
        return kExitUsage;
    }
    int operator()(const TBuildArgs& args) const { return RunBuild(args, out, err); }
    int operator()(const TListArgs& args) const { return RunList(args, out, err); }
    int operator()(const TScanArgs& args) const { return RunScan(args, out, err); }
};

}  // namespace

std::string ToUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

int RunSfdat(std::span<const std::filesystem::path> args, std::ostream& out, std::ostream& err) {
    try {
        return std::visit(TDispatch{out, err}, ParseArgs(args));
    } catch (const std::exception& error) {
        // Results already written go out before the error message, so the two keep their order on
        // a shared terminal.
        out.flush();
        err << "sfdat: " << error.what() << "\n";
        return kExitUsage;
    }
}
