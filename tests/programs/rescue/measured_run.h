#pragma once
// Runs a program as tool_process does, within a bound on its address space, and also
// tells how it ended and the most memory it held at once.

#include <filesystem>
#include <string>
#include <vector>

struct TMeasuredRun {
    int exitCode = -1;  // -1 when a signal ended it
    int signal = 0;
    long peakKiB = 0;  // its largest resident set, or that of a child it waited for
    std::string out;
    std::string err;
};

// The program runs through prlimit with at most `addressSpace` bytes of address space
// (0: no bound), so that a program that grows without end fails alone rather than with
// the machine, and at most `openFiles` descriptors open at once (0: the test's own bound).
TMeasuredRun RunMeasured(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& scratch, std::size_t addressSpace,
                         std::size_t openFiles = 0);
