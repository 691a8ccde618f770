/*
 * Runs a program under ptrace with its output sent to two files, and kills it when it enters its
 * first call that removes a file. The child asks to be traced and stops itself before execv; the
 * parent picks it up at that stop and resumes it from one system call stop to the next. If no such
 * call comes, the program runs to its end and its own status is reported. The output is read back
 * from the files once the following is over.
 */
#include "stopped_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// SYS_unlink is tested for because some architectures, such as arm64, have only unlinkat.
bool IsErase(std::uint64_t call) {
#ifdef SYS_unlink
    if (call == SYS_unlink) {
        return true;
    }
#endif
    return call == SYS_unlinkat;
}

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Follows the traced child from one system call stop to the next; true when it was
// killed at an erase, false when it ended by itself (`status` then holds how).
bool KillAtFirstErase(pid_t child, int& status) {
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int forward = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, child, nullptr, forward);
        if (::waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status)) {
            return false;
        }
        // Cleared so that a signal passed on once is not delivered again at the next resume.
        forward = 0;
        const int signal = WSTOPSIG(status);
        // PTRACE_O_TRACESYSGOOD sets bit 7 at system call stops: SIGTRAP is 5, so they show as
        // 133, and a plain 5 is something else.
        if (signal != (SIGTRAP | 0x80)) {
            forward = signal == SIGTRAP ? 0 : signal;  // SIGTRAP: the stop after exec
            continue;
        }
        __ptrace_syscall_info info{};  // glibc's name for the kernel's struct
        ::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info);
        // A call stops the child twice, on entry and on exit; `entry.nr` holds the number only at
        // the first.
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY && IsErase(info.entry.nr)) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return true;
        }
    }
}

}  // namespace

TToolRun RunKilledAtFirstErase(const fs::path& program, const std::vector<fs::path>& args,
                               const fs::path& scratch) {
    const fs::path outFile = scratch / "stopped.out";
    const fs::path errFile = scratch / "stopped.err";
    std::vector<std::string> words{program.string()};
    for (const fs::path& arg : args) {
        words.push_back(arg.string());
    }
    // These point into `words`, which must not grow or move from here to execv.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
            ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
            ::_exit(127);
        }
        ::raise(SIGSTOP);  // the parent sets its options before the program starts
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    TToolRun run;
    int status = 0;
    // A child whose setup failed has exited with 127 instead of stopping: it is not followed, and
    // `exitCode` keeps its initial value.
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
        const bool killed = KillAtFirstErase(child, status);
        run.exitCode = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.out = Contents(outFile);
    run.err = Contents(errFile);
    return run;
}
