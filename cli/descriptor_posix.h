// An owner of a POSIX file descriptor, closed when the owner goes, and the write of a
// whole buffer through one.
#pragma once

#include <string_view>

class TDescriptor {
  public:
    // Takes `fd` over; -1 owns nothing.
    explicit TDescriptor(int fd = -1) : fd_(fd) {}
    ~TDescriptor();
    TDescriptor(TDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    TDescriptor& operator=(TDescriptor&&) = delete;
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;

    // The descriptor, or -1.
    int Get() const { return fd_; }

  private:
    int fd_;
};

// Writes every byte of `bytes` at the descriptor's position, again after an
// interruption; false, errno saying why, when a write fails.
bool WriteAll(int fd, std::string_view bytes);
