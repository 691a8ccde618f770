// Starting the tool on Linux: posix_spawn with standard output and error sent to files.

#include "tool_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>

extern char** environ;

namespace {

// Owns the list of file actions that posix_spawn carries out in the child. Copying is barred
// because the destructor frees the list.
class TSpawnActions {
  public:
    TSpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~TSpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    TSpawnActions(const TSpawnActions&) = delete;
    TSpawnActions& operator=(const TSpawnActions&) = delete;

    // Only records the open: the child performs it on descriptor fd before the program starts, and
    // this process keeps its own output. O_TRUNC empties a file left by an earlier run.
    void Redirect(int fd, const std::filesystem::path& file) {
        posix_spawn_file_actions_addopen(&actions_, fd, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    const posix_spawn_file_actions_t* Get() const { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

}  // namespace

int SpawnAndWait(const std::filesystem::path& program, const std::vector<std::filesystem::path>& args,
                 const std::filesystem::path& outFile, const std::filesystem::path& errFile) {
    std::vector<std::string> words{program.string()};
    for (const auto& arg : args) {
        words.push_back(arg.string());
    }
    std::vector<char*> argv;
    // Pointers are taken only after words is complete, since a later push_back could move the
    // strings and leave argv dangling.
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    TSpawnActions actions;
    actions.Redirect(1, outFile);
    actions.Redirect(2, errFile);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), actions.Get(), nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + program.string());
    }
    int status = 0;
    // A child ended by a signal has no exit code and gives -1, as does a failed wait.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

std::filesystem::path BuildPathToNative(const std::string& buildPath) {
    return buildPath;
}
