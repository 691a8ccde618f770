// Bytes in memory as the quarantine's reader and writer take them, and a file's bytes:
// to put a kept copy back in a test and compare it with the file it was.
#pragma once

#include "quarantine_writer.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

inline TBytes FileBytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(in), {});
}

class TBytesSource : public TByteSource {
  public:
    explicit TBytesSource(TBytes bytes) : bytes_(std::move(bytes)) {}
    std::optional<std::size_t> Read(std::span<std::uint8_t> into) override {
        const std::size_t n = std::min(into.size(), bytes_.size() - at_);
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), n, into.begin());
        at_ += n;
        return n;
    }

  private:
    TBytes bytes_;
    std::size_t at_ = 0;
};

class TBytesSink : public TByteSink {
  public:
    bool Write(std::span<const std::uint8_t> bytes) override {
        Bytes.insert(Bytes.end(), bytes.begin(), bytes.end());
        return true;
    }
    bool Flush() override { return true; }
    TBytes Bytes;
};
