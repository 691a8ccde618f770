#pragma once
// Holding a program at a chosen point of its run: the kernel's fanotify permission
// events make a process that opens a marked file wait for this test's answer.

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

// Holds the first open of `file` until `onOpen`, run on a thread of its own, has
// returned; every other open of it is let through at once. Leaving waits for
// `onOpen` and lets everything through.
class TOpenGate {
  public:
    TOpenGate(const std::filesystem::path& file, std::function<void()> onOpen);
    ~TOpenGate();
    TOpenGate(const TOpenGate&) = delete;
    TOpenGate& operator=(const TOpenGate&) = delete;

    // False where fanotify is missing or refused (it needs CAP_SYS_ADMIN).
    bool Ready() const { return fd_ >= 0; }
    bool Opened() const { return opened_; }

  private:
    void Answer();
    void Allow(int eventFd) const;

    std::function<void()> onOpen_;
    int fd_ = -1;
    std::thread answering_;
    std::thread onOpenThread_;
    std::atomic<bool> stop_ = false;
    std::atomic<bool> opened_ = false;
    std::atomic<bool> onOpenDone_ = false;
};
