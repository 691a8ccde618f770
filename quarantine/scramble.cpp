/*
 * XORs a run of bytes with keystream blocks made on demand. Scramble works out from the offset
 * which block to start in and where, and KeystreamBlock hashes salt and counter for each block, so
 * no state passes between calls.
 */
#include "scramble.h"

#include "sha256.h"

#include <algorithm>

namespace {

TSha256Digest KeystreamBlock(const TSalt& salt, std::uint64_t counter) {
    std::array<std::uint8_t, 24> input{};
    std::copy(salt.begin(), salt.end(), input.begin());
    for (std::size_t i = 0; i < 8; ++i) {
        input[salt.size() + i] = static_cast<std::uint8_t>(counter >> (8 * i));
    }
    return Sha256(input);
}

}  // namespace

void Scramble(const TSalt& salt, std::uint64_t offset, std::span<std::uint8_t> bytes) {
    // Offset 70 starts at block 2, byte 6: the first round takes at most 26 bytes, later ones up
    // to 32 from the start of their block.
    std::uint64_t counter = offset / kKeystreamBlockSize;
    std::size_t within = static_cast<std::size_t>(offset % kKeystreamBlockSize);
    while (!bytes.empty()) {
        const TSha256Digest keystream = KeystreamBlock(salt, counter++);
        const std::size_t count = std::min(bytes.size(), kKeystreamBlockSize - within);
        for (std::size_t i = 0; i < count; ++i) {
            bytes[i] ^= keystream[within + i];
        }
        bytes = bytes.subspan(count);
        within = 0;
    }
}
