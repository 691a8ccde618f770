/*
 * Computes SHA-256 over input that comes in pieces of any size. Update compresses each full
 * 64-byte block into state_ and keeps the tail in pending_, while Final pads a copy of the object
 * and reads the digest from that copy. Between calls pendingSize_ stays below 64, and both the
 * buffering and the padding sums count on it.
 */
#include "sha256.h"

#include <algorithm>
#include <bit>

namespace {

// The first 32 bits of the fractional parts of the cube roots of the first 64 primes.
constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// The first 32 bits of the fractional parts of the square roots of the first 8 primes.
constexpr std::array<std::uint32_t, 8> kInitial = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// Each shifted byte is widened to 32 unsigned bits first: promoted to a signed int, a byte of 0x80
// or more shifted by 24 would reach the sign bit.
std::uint32_t BigEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

TSha256::TSha256() : state_(kInitial) {}

// Reads exactly 64 bytes at `block`, which the caller must have. The sums wrap modulo 2^32, as the
// algorithm requires, so the words must stay unsigned 32-bit.
void TSha256::Compress(const std::uint8_t* block) {
    std::uint32_t w[64];
    for (int t = 0; t < 16; ++t) {
        w[t] = BigEndian32(block + 4 * t);
    }
    // Each word needs those 16, 15, 7 and 2 places back, so the loop must run upward: w[16] comes
    // from w[0], w[1], w[9] and w[14].
    for (int t = 16; t < 64; ++t) {
        const std::uint32_t s0 = std::rotr(w[t - 15], 7) ^ std::rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const std::uint32_t s1 = std::rotr(w[t - 2], 17) ^ std::rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    // A copy, not a reference: state_ has to keep its old words until the worked ones are added to
    // them below.
    auto [a, b, c, d, e, f, g, h] = state_;
    for (int t = 0; t < 64; ++t) {
        const std::uint32_t sum1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
        const std::uint32_t choice = (e & f) ^ (~e & g);
        const std::uint32_t t1 = h + sum1 + choice + kRound[t] + w[t];
        const std::uint32_t sum0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t t2 = sum0 + majority;
        // The letters move from h back to a so that each is read before it is overwritten; e in
        // particular needs d before d takes c.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const std::uint32_t worked[8] = {a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; ++i) {
        state_[i] += worked[i];
    }
}

void TSha256::Update(std::span<const std::uint8_t> bytes) {
    length_ += bytes.size();
    // Tops up a started block first. With 60 bytes pending and 10 given, 4 complete the block and
    // the other 6 become the new tail.
    if (pendingSize_ > 0) {
        const std::size_t taken = std::min(bytes.size(), pending_.size() - pendingSize_);
        std::copy_n(bytes.begin(), taken, pending_.begin() + pendingSize_);
        pendingSize_ += taken;
        bytes = bytes.subspan(taken);
        if (pendingSize_ < pending_.size()) {
            return;
        }
        Compress(pending_.data());
        pendingSize_ = 0;
    }
    while (bytes.size() >= pending_.size()) {
        Compress(bytes.data());
        bytes = bytes.subspan(pending_.size());
    }
    // Nothing is pending here and fewer than 64 bytes are left, so the tail fits and may be
    // written from the buffer's start.
    std::copy(bytes.begin(), bytes.end(), pending_.begin());
    pendingSize_ = bytes.size();
}

TSha256Digest TSha256::Final() const {
    // The padding: a one bit, zeros up to 56 bytes into a block, the length in bits.
    TSha256 last = *this;
    const std::uint64_t bits = length_ * 8;
    std::uint8_t padding[72] = {0x80};
    // The count includes the 0x80 byte. With 3 bytes pending it is 53, and 3 + 53 + 8 fills one
    // block; with 60 it is 60, and 60 + 60 + 8 fills two. The longest case, 56 pending, takes 64 +
    // 8 = 72 bytes, the array's size.
    const std::size_t zeros = (pendingSize_ < 56 ? 56 : 120) - pendingSize_;
    for (int i = 0; i < 8; ++i) {
        padding[zeros + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    }
    last.Update(std::span(padding, zeros + 8));
    TSha256Digest digest;
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 4; ++j) {
            digest[4 * i + j] = static_cast<std::uint8_t>(last.state_[i] >> (24 - 8 * j));
        }
    }
    return digest;
}

TSha256Digest Sha256(std::span<const std::uint8_t> bytes) {
    TSha256 hash;
    hash.Update(bytes);
    return hash.Final();
}
