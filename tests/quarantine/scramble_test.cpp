/*
 * Checks the in-place scrambling of quarantined bytes from three sides: how it behaves when a
 * buffer is cut up, the exact keystream it applies, and its effect on signature matching. Scramble
 * takes a salt, the position of the piece in the whole stream, and the bytes to change. The same
 * call therefore both hides and restores, provided salt and position are the same both times. The
 * helpers build repeatable salts and data, so a failure can be run again with the same bytes.
 */
#include "bcs_signatures.h"
#include "scramble.h"
#include "sha256.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

// The 68-byte anti-virus test file, kept as numbers so that no file of ours is that file.
const TBytes kTestFileBytes = {
    0x58, 0x35, 0x4F, 0x21, 0x50, 0x25, 0x40, 0x41, 0x50, 0x5B, 0x34, 0x5C, 0x50, 0x5A, 0x58, 0x35, 0x34,
    0x28, 0x50, 0x5E, 0x29, 0x37, 0x43, 0x43, 0x29, 0x37, 0x7D, 0x24, 0x45, 0x49, 0x43, 0x41, 0x52, 0x2D,
    0x53, 0x54, 0x41, 0x4E, 0x44, 0x41, 0x52, 0x44, 0x2D, 0x41, 0x4E, 0x54, 0x49, 0x56, 0x49, 0x52, 0x55,
    0x53, 0x2D, 0x54, 0x45, 0x53, 0x54, 0x2D, 0x46, 0x49, 0x4C, 0x45, 0x21, 0x24, 0x48, 0x2B, 0x48, 0x2A};

// Steps of 17 wrap modulo 256, so neighbouring salt bytes differ: SaltFrom(200) begins 200, 217,
// 234, 251, 12. Two different starting values differ in each byte of the salt.
TSalt SaltFrom(std::uint8_t first) {
    TSalt salt;
    for (std::size_t i = 0; i < salt.size(); ++i) {
        salt[i] = static_cast<std::uint8_t>(first + 17 * i);
    }
    return salt;
}

TBytes RandomBytes(std::mt19937& random, std::size_t size) {
    TBytes bytes(size);
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

TEST(Scramble, PiecesAtAnyOffsetGiveOnePassAndTheSameCallGivesTheOriginalBack) {
    // The fixed seed gives the same data and the same cuts on each run.
    std::mt19937 random(20261218);
    const TBytes original = RandomBytes(random, 5000);
    const TSalt salt = SaltFrom(3);
    TBytes onePass = original;
    Scramble(salt, 0, onePass);
    EXPECT_NE(onePass, original);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        TBytes pieces = original;
        for (std::size_t from = 0; from < pieces.size();) {
            // The remainder modulo 200 can be 0, so empty pieces are tried too; the loop still
            // ends because later draws move `from` on.
            const std::size_t count = std::min<std::size_t>(pieces.size() - from, random() % 200);
            Scramble(salt, from, std::span(pieces).subspan(from, count));
            from += count;
        }
        ASSERT_EQ(pieces, onePass);
        for (std::size_t from = 0; from < pieces.size();) {
            // Here a piece has 1 to 97 bytes, and the cuts differ from those that scrambled the
            // data: undoing depends on the position, not on using the same pieces.
            const std::size_t count = std::min<std::size_t>(pieces.size() - from, 1 + random() % 97);
            Scramble(salt, from, std::span(pieces).subspan(from, count));
            from += count;
        }
        ASSERT_EQ(pieces, original);
    }
}

TEST(Scramble, TheKeystreamIsTheHashOfTheSaltAndTheBlockNumber) {
    // The form every cleaner writes and reads: block k of the keystream is
    // SHA-256(salt || k as 8 bytes, little-endian), 32 bytes a block.
    const TSalt salt = SaltFrom(200);
    // The last number has eight different bytes, so a wrong byte order or a position cut to 32
    // bits would show. Times 32 it is 0x20406080A0C0E100, which still fits in 64 bits.
    const std::uint64_t blocks[] = {0, 1, 5, 0x0102030405060708};
    for (const std::uint64_t block : blocks) {
        SCOPED_TRACE(block);
        TBytes input(salt.begin(), salt.end());
        for (int i = 0; i < 8; ++i) {
            input.push_back(static_cast<std::uint8_t>(block >> (8 * i)));
        }
        const TSha256Digest expected = Sha256(input);
        // Scrambling zeros leaves the bare keystream in the buffer, ready to compare with the
        // digest.
        TBytes zeros(32);
        Scramble(salt, block * 32, zeros);
        EXPECT_EQ(zeros, TBytes(expected.begin(), expected.end()));
    }
    TBytes zeros(40);
    Scramble(SaltFrom(201), 0, zeros);
    TBytes other(40);
    Scramble(salt, 0, other);
    EXPECT_NE(zeros, other);  // another salt, another keystream
}

TEST(Scramble, AScrambledTestFileNoLongerMatchesTheShippedSignatures) {
    // The sf.dat the build made, copied beside these tests.
    std::ifstream file("sf.dat", std::ios::binary);
    ASSERT_TRUE(file) << "no sf.dat beside the tests";
    const TBytes shipped{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    TLoadFailure failure = TLoadFailure::None;
    const auto signatures = SignaturesFromBytes(shipped, failure);
    ASSERT_TRUE(signatures.has_value());
    ASSERT_FALSE(signatures->Entries.empty());
    // One past the last index, handed to FirstIn as the answer that means no match.
    const std::size_t none = signatures->Entries.size();

    // The plain bytes must match first; otherwise the missing matches below would prove nothing.
    const std::size_t found = signatures->FirstIn(kTestFileBytes, none);
    ASSERT_LT(found, none);
    TVirusInfo info;
    signatures->Report(found, info);
    EXPECT_EQ(info.VirusName, "EICAR-Test-File");

    // Eighteen salts, from 0 to 255 in steps of 15, so both ends of the byte range are tried.
    for (int first = 0; first < 256; first += 15) {
        SCOPED_TRACE(first);
        TBytes copy = kTestFileBytes;
        Scramble(SaltFrom(static_cast<std::uint8_t>(first)), 0, copy);
        EXPECT_EQ(signatures->FirstIn(copy, none), none);
        Scramble(SaltFrom(static_cast<std::uint8_t>(first)), 0, copy);
        EXPECT_EQ(copy, kTestFileBytes);
    }
}

}  // namespace
