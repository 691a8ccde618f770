/*
 * Passes the arguments after the program name to RunSfdat and returns its exit code.
 */
#include "sfdat.h"

#include <iostream>
#include <vector>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::filesystem::path> args(argv + 1, argv + argc);
    return RunSfdat(args, std::cout, std::cerr);
}
