// A cleaning erases only the file it scanned: a file put in its place after the scan
// is left, and said not erased.

#include "infected_volume.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The same file twice: below the mounted root, and as a start-up value spells it. The folder's
// case differs between the two.
const std::string kInfected = "Windows/System32/w.exe";
const std::string kLaunching = "C:\\WINDOWS\\System32\\w.exe";

// Holds every open of one file until `onOpen` has run, once: the kernel's fanotify
// permission events, which make the opener wait for this process's answer. The first
// answer allows; leaving allows every open still waiting.
class TOpenGate {
  public:
    // When either fanotify call fails, as it does without the needed privilege or kernel support,
    // fd_ stays or becomes -1, no thread starts, and Ready() tells the test to skip.
    TOpenGate(const fs::path& file, std::function<void()> onOpen) : onOpen_(std::move(onOpen)) {
        // Permission events need a content class; the plain notification class cannot hold an
        // opener.
        fd_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
        if (fd_ >= 0 && ::fanotify_mark(fd_, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, file.c_str()) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
        if (fd_ >= 0) {
            // Started last, once fd_ is final and all the members are initialised, because Answer
            // uses them at once.
            thread_ = std::thread([this] { Answer(); });
        }
    }
    // The order matters: the thread is told to stop and joined before the descriptor closes, so it
    // cannot poll or read a closed one.
    ~TOpenGate() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    bool Ready() const { return fd_ >= 0; }
    bool Opened() const { return opened_; }

  private:
    // Runs on the gate's own thread while the test's thread waits for the rescue program to end.
    void Answer() {
        while (!stop_) {
            pollfd wait{fd_, POLLIN, 0};
            // The 50 ms limit lets the loop notice stop_ when no event comes; a bare read would
            // block and the destructor's join would hang.
            if (::poll(&wait, 1, 50) <= 0) {
                continue;
            }
            // Events are read in place through a metadata pointer, so the buffer needs that type's
            // alignment.
            alignas(fanotify_event_metadata) char buffer[4096];
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
            // One read can bring several events. A failed read gives -1, which FAN_EVENT_OK
            // rejects, so the loop body is not entered.
            for (ssize_t left = got; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
                // The exchange lets the first event alone run the callback, and the opener stays
                // blocked until the answer below is written. The callback must not open the gated
                // file itself: that open would wait for this very thread.
                if (!opened_.exchange(true)) {
                    onOpen_();
                }
                const fanotify_response allow{event->fd, FAN_ALLOW};
                [[maybe_unused]] const ssize_t wrote = ::write(fd_, &allow, sizeof allow);
                ::close(event->fd);
            }
        }
    }

    std::function<void()> onOpen_;
    int fd_ = -1;
    std::thread thread_;
    // Written by one thread and read by the other, hence atomic, like opened_.
    std::atomic<bool> stop_ = false;
    std::atomic<bool> opened_ = false;
};

TEST_F(RescueTest, AFilePutInPlaceOfTheInfectedOneAfterItsScanIsNotErased) {
    const fs::path infected = Plant(kInfected, kInfectedBytes);
    const fs::path clean = Plant("clean.exe", "MZ a clean program");
    // Scanned after System32: the gate holds the run there, the scan of w.exe done.
    const fs::path later = Plant("Windows/Temp/later.log", "a log");
    PlantHive({{kRunKey, {{"W", 1, RegistryString(kLaunching)}}}});

    // The rename puts another file under the scanned path in one step, so the path still exists
    // but no longer leads to what was scanned.
    const TOpenGate gate(later, [&] { fs::rename(clean, infected); });
    if (!gate.Ready()) {
        GTEST_SKIP() << "no fanotify permission events here";
    }
    const TToolRun cleaning = Rescue({"--clean", root.string()});

    // If the run never opened later.log, no swap took place and the checks below would say
    // nothing.
    ASSERT_TRUE(gate.Opened()) << cleaning.out;
    EXPECT_EQ(cleaning.exitCode, 2) << cleaning.out << cleaning.err;
    EXPECT_EQ(FileBytes(infected), "MZ a clean program");
    EXPECT_TRUE(HasLine(cleaning.out, "Virus Blackmal.Test trouvé dans C:\\Windows\\System32\\w.exe (" +
                                          infected.string() +
                                          ") ( impossible de supprimer le fichier : ce n'est plus le fichier "
                                          "analysé, il a été remplacé ou modifié depuis )"))
        << cleaning.out;
}

TEST_F(RescueTest, AnInfectedFileChangedAfterItsScanIsNotErased) {
    const fs::path infected = Plant(kInfected, kInfectedBytes);
    const fs::path later = Plant("Windows/Temp/later.log", "a log");
    PlantHive({{kRunKey, {{"W", 1, RegistryString(kLaunching)}}}});

    // Appending keeps the same file under the same name and changes its content and size, so
    // comparing identity alone would not notice it.
    const TOpenGate gate(later, [&] { std::ofstream(infected, std::ios::app) << "more"; });
    if (!gate.Ready()) {
        GTEST_SKIP() << "no fanotify permission events here";
    }
    const TToolRun cleaning = Rescue({"--clean", root.string()});

    ASSERT_TRUE(gate.Opened()) << cleaning.out;
    EXPECT_EQ(cleaning.exitCode, 2) << cleaning.out << cleaning.err;
    EXPECT_EQ(FileBytes(infected), kInfectedBytes + "more");
}

}  // namespace
