/*
 * Forks a child to run the work and brings back two things: the exit code as the verdict, and a
 * pipe carrying the reason for a failure. The child works on its own copy of memory, so whatever
 * the work changes in variables is lost to the caller, while files it writes remain. The parent
 * reads the pipe to its end, then reaps the child, then chooses between the reason told and a
 * description of how the child ended.
 */
#include "isolated_call.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>

namespace {

// Caps the reason on both sides: the child cuts its text to this many bytes, and the parent stops
// storing once it holds as many.
constexpr std::size_t kMaxReason = 4096;

// The pipe's two ends, closed on leaving.
struct TPipe {
    int ends[2] = {-1, -1};
    ~TPipe() {
        for (const int fd : ends) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    void Close(int end) {
        ::close(ends[end]);
        // The mark keeps the destructor from closing the same number twice, when it might already
        // belong to another file.
        ends[end] = -1;
    }
};

void WriteAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        // An interrupted write is retried from the same place. Another error drops the rest of the
        // reason, but the exit code still reports the verdict.
        if (wrote < 0 && errno != EINTR) {
            return;
        }
        done += wrote > 0 ? static_cast<std::size_t>(wrote) : 0;
    }
}

[[noreturn]] void RunChild(const std::function<bool(std::string&)>& work, std::uint64_t maxFileSize,
                           int reasonFd) {
    // The limits are set after the fork, so they bind the child alone.
    const rlimit fileSize{maxFileSize, maxFileSize};
    const rlimit noCore{0, 0};
    std::string why;
    bool done = false;
    if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0 || ::setrlimit(RLIMIT_CORE, &noCore) != 0) {
        why = std::string("limites du processus impossibles à poser (") + std::strerror(errno) + ")";
    } else {
        // An exception must not unwind out of the child into its copy of the caller's code; it
        // becomes a reason, and the result stays false.
        try {
            done = work(why);
        } catch (const std::bad_alloc&) {
            why = "pas assez de mémoire";
        } catch (const std::exception& error) {
            why = error.what();
        }
    }
    WriteAll(reasonFd, why.substr(0, kMaxReason));
    ::_exit(done ? 0 : 1);  // no exit handler, no stream flush: those are the parent's
}

std::string Ending(int status) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const char* name = ::strsignal(signal);
        return "le processus qui en était chargé s'est arrêté sur le signal " + std::to_string(signal) +
               " (" + (name != nullptr ? name : "?") + ")";
    }
    return "le processus qui en était chargé a fini sur le code " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

bool RunIsolated(const std::function<bool(std::string& why)>& work, std::uint64_t maxFileSize,
                 std::string& why) {
    TPipe reason;
    if (::pipe2(reason.ends, O_CLOEXEC) != 0) {
        why = std::string("pas de tube vers un processus fils (") + std::strerror(errno) + ")";
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        why = std::string("pas de processus fils (") + std::strerror(errno) + ")";
        return false;
    }
    if (child == 0) {
        reason.Close(0);
        RunChild(work, maxFileSize, reason.ends[1]);
    }
    // The parent's writing end must be closed before reading, or the read would never see the end
    // of the pipe.
    reason.Close(1);
    std::string told;
    char block[512];
    for (ssize_t got; (got = ::read(reason.ends[0], block, sizeof block)) != 0;) {
        if (got < 0 && errno != EINTR) {
            break;
        }
        // Text past the cap is still read, only not kept, so the child cannot block on a full pipe
        // while the parent waits for it.
        if (got > 0 && told.size() < kMaxReason) {
            told.append(block, static_cast<std::size_t>(got));
        }
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            why = std::string("le processus fils est perdu (") + std::strerror(errno) + ")";
            return false;
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return true;
    }
    // A child killed by a signal is described by that signal, even if it had sent some text.
    why = !told.empty() && WIFEXITED(status) ? told : Ending(status);
    return false;
}
