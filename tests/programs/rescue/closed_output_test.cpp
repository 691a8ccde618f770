// A cleaning whose reader goes away, as `scourwell-rescue --clean VOLUME | head -1`
// does after one line: the cleaning finishes what it started, the hive changed and the
// file erased, rather than dying between the two on its next line.

#include "rescue_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the tool with its standard output into a pipe of which one line is read before
// the pipe is closed; its standard error into `errors`. Returns the wait status.
int RunReadingOneLine(const std::vector<std::string>& args, const fs::path& errors) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        if (std::freopen(errors.c_str(), "w", stderr) == nullptr) {
            ::_exit(127);
        }
        std::vector<char*> argv = {const_cast<char*>(RESCUE_PATH)};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(RESCUE_PATH, argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    char byte = 0;
    while (::read(pipeEnds[0], &byte, 1) == 1 && byte != '\n') {
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST_F(RescueTest, ACleaningWhoseReaderIsGoneFinishesWhatItStarted) {
    const fs::path infected = Plant("Windows/System32/w.exe", kInfectedBytes);
    const fs::path hive = PlantHive({{kRunKey, {{"W", 1, RegistryString("C:\\WINDOWS\\System32\\w.exe")}}}});
    const fs::path errors = root.parent_path() / "errors.txt";

    const int status =
        RunReadingOneLine({"--signatures", signatures.string(), "--clean", root.string()}, errors);

    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_FALSE(fs::exists(infected));
    EXPECT_EQ(HiveListing(hive, kRunKey).out, "");
}

}  // namespace
