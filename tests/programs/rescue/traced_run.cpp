#include "traced_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Follows the traced child from one system call stop to the next until it ends, is
// killed or released; true when it was killed, false otherwise (`status` then holds how
// it ended).
bool Follow(pid_t child, int& status, const std::function<TTraceNext(const TCallEntry&)>& onEntry) {
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int forward = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, child, nullptr, forward);
        if (::waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status)) {
            return false;
        }
        forward = 0;
        const int signal = WSTOPSIG(status);
        if (signal != (SIGTRAP | 0x80)) {
            forward = signal == SIGTRAP ? 0 : signal;  // SIGTRAP: the stop after exec
            continue;
        }
        __ptrace_syscall_info info{};  // glibc's name for the kernel's struct
        ::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info);
        if (info.op != PTRACE_SYSCALL_INFO_ENTRY) {
            continue;
        }
        TCallEntry entry{child, info.entry.nr, {}};
        std::copy(std::begin(info.entry.args), std::end(info.entry.args), entry.args.begin());
        switch (onEntry(entry)) {
            case TTraceNext::Go:
                break;
            case TTraceNext::Kill:
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                return true;
            case TTraceNext::Release:
                ::ptrace(PTRACE_DETACH, child, nullptr, 0);
                ::waitpid(child, &status, 0);
                return false;
        }
    }
}

bool IsEraseStep(std::uint64_t call) {
#ifdef SYS_unlink
    if (call == SYS_unlink) {
        return true;
    }
#endif
    return call == SYS_unlinkat || call == SYS_mkdirat || call == SYS_renameat2;
}

}  // namespace

std::string TCallEntry::Text(int index, int sizeIndex) const {
    std::string text(4096, '\0');
    if (sizeIndex >= 0) {
        text.resize(std::min<std::uint64_t>(args[sizeIndex], text.size()));
    }
    iovec local{text.data(), text.size()};
    iovec remote{reinterpret_cast<void*>(args[index]), text.size()};
    // A path may end near the end of its page: what can be read is read.
    const ssize_t got = ::process_vm_readv(process, &local, 1, &remote, 1, 0);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    if (sizeIndex < 0) {
        text.resize(std::min(text.size(), text.find('\0')));
    }
    return text;
}

TToolRun RunTraced(const fs::path& program, const std::vector<fs::path>& args, const fs::path& scratch,
                   const std::function<TTraceNext(const TCallEntry&)>& onEntry) {
    const fs::path outFile = scratch / "traced.out";
    const fs::path errFile = scratch / "traced.err";
    std::vector<std::string> words{program.string()};
    for (const fs::path& arg : args) {
        words.push_back(arg.string());
    }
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
        // LeakSanitizer cannot work under ptrace, and would end a sanitized build's run
        // with its own status: the traced run's status must be the program's.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        ::raise(SIGSTOP);  // the parent sets its options before the program starts
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    TToolRun run;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
        const bool killed = Follow(child, status, onEntry);
        run.exitCode = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.out = Contents(outFile);
    run.err = Contents(errFile);
    return run;
}

TToolRun RunKilledAtFirstErase(const fs::path& program, const std::vector<fs::path>& args,
                               const fs::path& scratch) {
    return RunTraced(program, args, scratch, [](const TCallEntry& call) {
        // Making the quarantine's folders, before anything changes, is no erase.
        static const std::set<std::string> kQuarantineFolders = {"ProgramData", "Brindlecove", "Scourwell",
                                                                 "Quarantaine"};
        if (call.number == SYS_mkdirat && kQuarantineFolders.contains(call.Text(1))) {
            return TTraceNext::Go;
        }
        // Nor is putting a copy's record in place under its name: the copies are kept
        // before anything changes.
        if (call.number == SYS_renameat2 && call.Text(1).starts_with(".") &&
            call.Text(1).ends_with(".nouvelle")) {
            return TTraceNext::Go;
        }
        return IsEraseStep(call.number) ? TTraceNext::Kill : TTraceNext::Go;
    });
}
