// Entry of scourwell-rescue: the command line, the default signature file beside the
// program, and the exit status.

#include "rescue_args.h"

#include "report_text.h"

#include <csignal>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

// sf.dat in the program's own folder.
std::filesystem::path SignaturesBesideProgram(const char* argv0) {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        program = argv0;
    }
    return program.parent_path() / "sf.dat";
}

struct TDispatch {
    int operator()(const TRescueUsageError& usage) const {
        std::cerr << "scourwell-rescue : " << usage.reason << "\n" << kRescueUsage;
        return kExitCommandLine;
    }
    int operator()(const TRescueHelp&) const {
        std::cout << kRescueUsage << RescueHelpText();
        return kExitNothingFound;
    }
    int operator()(const TRescueVersion& version) const {
        std::cout << "scourwell-rescue " << SCOURWELL_VERSION_TEXT << "\n"
                  << "fichier de signatures par défaut : " << ReportPath(version.defaultSignatures)
                  << " (sf.dat à côté du programme)\n";
        return kExitNothingFound;
    }
    int operator()(const TRescueArgs& args) const { return RunRescue(args, std::cout, std::cerr); }
    int operator()(const TRestoreArgs& args) const { return RunRestore(args, std::cout, std::cerr); }
};

// What ended a run before its verdict, said in one line: the report so far stays, and
// the status tells a script that the run is not a verdict.
int Stopped(std::string_view why) {
    std::cout.flush();
    std::cerr << "scourwell-rescue : arrêt avant la fin (" << ReportText(why)
              << ") : le rapport ci-dessus est incomplet et rien d'autre n'a été fait\n";
    return kExitNotChecked;
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that goes away (`| head -1`) makes a write fail, not end the process:
    // a cleaning never stops between changing the hive and erasing the files.
    std::signal(SIGPIPE, SIG_IGN);
    std::ios::sync_with_stdio(false);
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        const int status = std::visit(TDispatch{}, ParseRescueArgs(args, SignaturesBesideProgram(argv[0])));
        std::cout.flush();
        return status;
    } catch (const std::bad_alloc&) {
        return Stopped("pas assez de mémoire");
    } catch (const std::exception& error) {
        return Stopped(error.what());
    } catch (...) {
        return Stopped("erreur imprévue");
    }
}
