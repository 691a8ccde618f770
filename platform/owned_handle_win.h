// A kernel handle owned by one object: closed when the object goes, unless handed on.
#pragma once

#include <windows.h>

#include <utility>

class TOwnedHandle {
  public:
    TOwnedHandle() = default;
    explicit TOwnedHandle(HANDLE handle) : handle_(handle) {}
    ~TOwnedHandle() {
        if (Valid()) {
            CloseHandle(handle_);
        }
    }
    TOwnedHandle(TOwnedHandle&& other) noexcept : handle_(other.Release()) {}
    TOwnedHandle& operator=(TOwnedHandle&& other) noexcept {
        TOwnedHandle(std::move(other)).Swap(*this);
        return *this;
    }
    TOwnedHandle(const TOwnedHandle&) = delete;
    TOwnedHandle& operator=(const TOwnedHandle&) = delete;

    // False for what CreateFileW gives on failure (and a null handle).
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE Get() const { return handle_; }
    HANDLE Release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

  private:
    void Swap(TOwnedHandle& other) noexcept { std::swap(handle_, other.handle_); }

    HANDLE handle_ = INVALID_HANDLE_VALUE;
};
