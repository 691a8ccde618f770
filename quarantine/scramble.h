// The scrambling of a kept copy: each byte XOR a keystream drawn from the copy's salt,
// so that the copy can never run, open or match a signature as the original did. It
// hides nothing from whoever holds the record: the salt is written there.
#pragma once

#include <array>
#include <cstdint>
#include <span>

using TSalt = std::array<std::uint8_t, 16>;

// How many keystream bytes one block of the keystream gives: block k is
// SHA-256(salt || k as 64 bits, little-endian).
inline constexpr std::size_t kKeystreamBlockSize = 32;

// Scrambles `bytes`, which stand `offset` bytes into the copy, in place; the same call
// unscrambles them. Any offset gives what one pass from the start would.
void Scramble(const TSalt& salt, std::uint64_t offset, std::span<std::uint8_t> bytes);
