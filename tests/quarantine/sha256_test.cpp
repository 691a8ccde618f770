/*
 * Checks the SHA-256 code against known digests, then checks that feeding a message in pieces
 * gives the same result as the one-call Sha256. The incremental TSha256 is driven through Update
 * and Final, with cuts chosen where block buffering and padding change their path. The last test
 * relies on Final leaving the running state usable.
 */
#include "sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A view, not a copy: the text must outlive the span. A temporary string is fine as an argument,
// since it lives until the full expression ends.
std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string Hex(const TSha256Digest& digest) {
    std::string hex;
    for (const std::uint8_t byte : digest) {
        // Two hex digits and the terminating zero that snprintf writes; the leading zero of a byte
        // such as 0x07 is kept by %02x.
        char two[3];
        std::snprintf(two, sizeof two, "%02x", byte);
        hex += two;
    }
    return hex;
}

// The messages have 0, 3, 56, 112 and 1,000,000 bytes. At 56 the padding no longer fits: 56 bytes,
// one marker byte and an 8-byte length make 65, so a second block is needed.
TEST(Sha256, ThePublishedVectors) {
    const struct {
        std::string message;
        std::string_view digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmno"
         "pqrst"
         "nopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.size());
        EXPECT_EQ(Hex(Sha256(BytesOf(c.message))), c.digest);
    }
}

TEST(Sha256, PiecesGiveTheHashOfTheWhole) {
    std::vector<std::uint8_t> message(1000);
    for (std::size_t i = 0; i < message.size(); ++i) {
        // 131 is odd, so the bytes repeat only after 256 positions and neighbouring 64-byte blocks
        // differ; a block skipped or hashed twice changes the digest.
        message[i] = static_cast<std::uint8_t>(i * 131 + 7);
    }
    const TSha256Digest whole = Sha256(message);
    // Where the message is cut: around a block's end, around the padding's 56 bytes, by
    // single bytes, and not at all.
    const std::vector<std::vector<std::size_t>> splits = {
        {},
        {0, 0, 1},
        {1},
        {55},
        {56},
        {57},
        {63},
        {64},
        {65},
        {63, 64, 65},
        {119, 120},
        {127, 128, 129, 191, 192},
        {7, 300, 301, 999},
        {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
         24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46,
         47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67},
    };
    for (const auto& points : splits) {
        SCOPED_TRACE(::testing::PrintToString(points));
        TSha256 hash;
        std::size_t from = 0;
        // Points are absolute positions in rising order, since `to - from` is unsigned. Equal
        // points give an empty piece: {0, 0, 1} feeds 0, 0 and 1 bytes.
        for (const std::size_t to : points) {
            hash.Update(std::span(message).subspan(from, to - from));
            from = to;
        }
        // The tail after the last cut; with no cuts it is the whole message in one Update.
        hash.Update(std::span(message).subspan(from));
        EXPECT_EQ(hash.Final(), whole);
    }
}

TEST(Sha256, FinalLeavesTheHashReadyForMore) {
    TSha256 hash;
    hash.Update(BytesOf("ab"));
    EXPECT_EQ(hash.Final(), Sha256(BytesOf("ab")));
    // Gives the digest of "abc" only if the Final above left neither padding nor a reset behind in
    // the state.
    hash.Update(BytesOf("c"));
    EXPECT_EQ(Hex(hash.Final()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
