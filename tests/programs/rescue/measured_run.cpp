/*
 * Starts a program through prlimit, waits for it, and gathers its exit status, peak memory and
 * output. Output goes to two files in the scratch folder, so the program cannot block on a full
 * pipe while the parent waits. Their names are fixed, so runs that share a scratch folder must
 * follow one another.
 */
#include "measured_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace {

std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TMeasuredRun RunMeasured(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& scratch, std::size_t addressSpace,
                         std::size_t openFiles) {
    std::vector<std::string> words{
        PRLIMIT_PATH, "--as=" + (addressSpace > 0 ? std::to_string(addressSpace) : std::string("unlimited"))};
    if (openFiles > 0) {
        words.push_back("--nofile=" + std::to_string(openFiles));
    }
    // The "--" ends prlimit's own options, so that an argument such as --clean reaches the
    // program.
    words.insert(words.end(), {"--", program.string()});
    words.insert(words.end(), args.begin(), args.end());
    // These pointers lead into the strings of `words`, which must not grow or change from here
    // until the spawn.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const std::filesystem::path out = scratch / "measured.out";
    const std::filesystem::path err = scratch / "measured.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    // prlimit replaces itself with the program in the same process, so the status and usage read
    // below are the program's own.
    const int started = posix_spawn(&child, PRLIMIT_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        throw std::runtime_error("cannot start " + program.string());
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) {
        throw std::runtime_error("lost " + program.string());
    }
    TMeasuredRun run;
    // An exit status and a signal exclude each other, so each field keeps its neutral value in the
    // other case.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.peakKiB = usage.ru_maxrss;
    run.out = Contents(out);
    run.err = Contents(err);
    return run;
}
