#include "sfdat.h"

#include <iostream>
#include <vector>

namespace {

// sf.dat in the folder of the running program, as the kernel names it (argv[0] where
// /proc is not mounted).
std::filesystem::path SignatureFileBeside(const char* argv0) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::absolute(argv0, error) : self).parent_path() / "sf.dat";
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    try {
        const std::vector<std::filesystem::path> args(argv + 1, argv + argc);
        return RunSfdat(args, SignatureFileBeside(argv[0]), std::cout, std::cerr);
    } catch (...) {
        return SfdatStopped("unexpected error", std::cout, std::cerr);
    }
}
