#pragma once
// Runs the real sfdat program as a child process and collects what it printed.

#include <filesystem>
#include <string>
#include <vector>

struct TToolRun {
    int exitCode = -1;
    std::string out;  // standard output, CR LF line ends turned into LF
    std::string err;  // standard error, likewise
};

// The sfdat program this test was built with, as this process can start it.
std::filesystem::path ToolPath();
// The sf.dat that the build made from the shipped signatures.
std::filesystem::path ShippedSignatureFile();

// Runs `program` with `args`; its output goes through files in `scratch`.
TToolRun RunProgram(const std::filesystem::path& program, const std::vector<std::filesystem::path>& args,
                    const std::filesystem::path& scratch);

// Build paths as this process names them: under Wine, the Unix path of the build is
// handed to Wine to get its DOS name.
std::filesystem::path BuildPathToNative(const std::string& buildPath);
