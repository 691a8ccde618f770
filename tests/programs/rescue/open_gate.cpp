/*
 * Holds the first open of a file while a callback runs. The constructor marks the file and starts
 * Answer, which leaves the first event unanswered and runs the callback on a second thread. Once
 * that sets onOpenDone_, Answer allows the open.
 */
#include "open_gate.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

TOpenGate::TOpenGate(const std::filesystem::path& file, std::function<void()> onOpen)
    : onOpen_(std::move(onOpen)) {
    fd_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
    if (fd_ >= 0 && ::fanotify_mark(fd_, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, file.c_str()) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ >= 0) {
        answering_ = std::thread([this] { Answer(); });
    }
}

TOpenGate::~TOpenGate() {
    stop_ = true;
    // Answer assigns onOpenThread_, so it must end before that thread is joined; fd_ closes last
    // because Allow writes to it.
    if (answering_.joinable()) {
        answering_.join();
    }
    if (onOpenThread_.joinable()) {
        onOpenThread_.join();
    }
    if (fd_ >= 0) {
        ::close(fd_);  // lets through whatever still waits
    }
}

void TOpenGate::Allow(int eventFd) const {
    const fanotify_response allow{eventFd, FAN_ALLOW};
    [[maybe_unused]] const ssize_t wrote = ::write(fd_, &allow, sizeof allow);
    ::close(eventFd);
}

void TOpenGate::Answer() {
    int held = -1;
    while (!stop_ || held >= 0) {
        if (held >= 0 && onOpenDone_) {
            Allow(held);
            held = -1;
        }
        pollfd wait{fd_, POLLIN, 0};
        // The 20 ms limit lets the loop notice stop_ and onOpenDone_ when no event comes.
        if (::poll(&wait, 1, 20) <= 0) {
            continue;
        }
        alignas(fanotify_event_metadata) char buffer[4096];
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
        for (ssize_t left = got; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
            if (!opened_.exchange(true)) {
                held = event->fd;
                // With a thread of its own, onOpen_ may open the file too: Answer stays free to
                // allow it.
                onOpenThread_ = std::thread([this] {
                    onOpen_();
                    onOpenDone_ = true;
                });
            } else {
                Allow(event->fd);
            }
        }
    }
}
