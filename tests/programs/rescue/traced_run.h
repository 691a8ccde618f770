#pragma once
// A run of the tool followed system call by system call (ptrace): the test sees each
// call as the process is about to make it, stopped, and may act on the files then (as
// another process racing the tool would, but at an exact step), or kill it there (as a
// killed run or a power loss would stop it).

#include "tool_process.h"

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A system call about to be made.
struct TCallEntry {
    pid_t process = 0;
    std::uint64_t number = 0;  // SYS_...
    std::array<std::uint64_t, 6> args{};
    // The text that argument `index` points to, read from the process, at most 4096
    // bytes: a path, up to its NUL; or a buffer of `args[sizeIndex]` bytes.
    std::string Text(int index, int sizeIndex = -1) const;
};

// What the traced run does next: goes on to its next call, is killed before this one,
// or goes on untraced to its end.
enum class TTraceNext { Go, Kill, Release };

// Runs `program` with `args` under ptrace, calling `onEntry` at each system call its
// process is about to make (those of processes it starts are not seen); its output goes
// through files in `scratch`. exitCode is -1 when it was killed, else its own status.
TToolRun RunTraced(const std::filesystem::path& program, const std::vector<std::filesystem::path>& args,
                   const std::filesystem::path& scratch,
                   const std::function<TTraceNext(const TCallEntry&)>& onEntry);

// Runs `program` with `args` and kills it (SIGKILL) on the first call by which it starts
// to erase a file (making the folder an erase moves the file into, renaming a file into
// it, unlink or unlinkat), before the call is made.
TToolRun RunKilledAtFirstErase(const std::filesystem::path& program,
                               const std::vector<std::filesystem::path>& args,
                               const std::filesystem::path& scratch);
