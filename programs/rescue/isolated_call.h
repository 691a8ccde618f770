#pragma once
// A piece of work run in a child process of its own, for calls into a library that
// may abort or crash on what it is given (libhivex on a hostile hive): whatever
// happens there ends the child, never the tool.

#include <cstdint>
#include <functional>
#include <string>

// Runs `work` in a child process whose files may grow to `maxFileSize` bytes at most
// (a write past that ends it) and which leaves no core dump. True when `work`
// returned true; false with `why`: the reason `work` gave, or how the child ended.
bool RunIsolated(const std::function<bool(std::string& why)>& work, std::uint64_t maxFileSize,
                 std::string& why);
