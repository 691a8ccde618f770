// SHA-256 (FIPS 180-4), fed in pieces: the hash of a kept file's original bytes, and the
// keystream that scrambles them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

using TSha256Digest = std::array<std::uint8_t, 32>;

class TSha256 {
  public:
    TSha256();
    // Adds the bytes that follow those already given.
    void Update(std::span<const std::uint8_t> bytes);
    // The hash of every byte given so far; more bytes may still follow.
    TSha256Digest Final() const;

  private:
    void Compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> pending_{};
    std::size_t pendingSize_ = 0;
    std::uint64_t length_ = 0;  // bytes given
};

// The hash of `bytes` at once.
TSha256Digest Sha256(std::span<const std::uint8_t> bytes);
