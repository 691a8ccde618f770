/*
 * Runs a child program with its two output streams sent to files, then returns them as text with
 * the exit code. The platform's SpawnAndWait does the starting and the waiting, so the captures
 * are read only once it has returned. Both file names are fixed, so runs that share a scratch
 * folder must follow one another.
 */
#include "tool_process.h"

#include <fstream>
#include <iterator>

namespace {

std::string ReadCapture(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR goes only when an LF follows at once: "a\r\r\nb" becomes "a\r\nb", and a CR at the
        // very end stays.
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            lines += text[i];
        }
    }
    return lines;
}

}  // namespace

// Declared in tool_process_posix.cpp / tool_process_win.cpp.
int SpawnAndWait(const std::filesystem::path& program, const std::vector<std::filesystem::path>& args,
                 const std::filesystem::path& outFile, const std::filesystem::path& errFile);

std::filesystem::path ToolPath() {
    return BuildPathToNative(SFDAT_PATH);
}

std::filesystem::path ShippedSignatureFile() {
    return BuildPathToNative(SHIPPED_SIGNATURE_FILE);
}

TToolRun RunProgram(const std::filesystem::path& program, const std::vector<std::filesystem::path>& args,
                    const std::filesystem::path& scratch) {
    const std::filesystem::path outFile = scratch / "stdout.txt";
    const std::filesystem::path errFile = scratch / "stderr.txt";
    TToolRun run;
    run.exitCode = SpawnAndWait(program, args, outFile, errFile);
    run.out = ReadCapture(outFile);
    run.err = ReadCapture(errFile);
    std::filesystem::remove(outFile);
    std::filesystem::remove(errFile);
    return run;
}
