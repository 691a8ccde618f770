// The strict conversions that stand for iconv in the statically linked rescue tool:
// each case as libhivex meets it, with iconv's contract on the pointers, the return
// value and errno.

#include "strict_iconv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

using namespace std::string_literals;

// One conversion with a fresh output buffer. `out` and `usedIn` hold for failures too: what comes
// before the refused character must be written and consumed, the character itself not.
struct Case {
    const char* name;
    const char* to;
    const char* from;
    std::string in;
    std::size_t room;    // bytes of output offered
    int error;           // 0, or the errno of a -1 return
    std::string out;     // what was written
    std::size_t usedIn;  // input bytes consumed
};

TEST(StrictIconv, ConvertsTheFourWaysAndRefusesWhatItCannotRepresent) {
    // The s suffix keeps the NUL bytes of UTF-16LE text, which a plain literal would cut at.
    // EILSEQ is for input that no further bytes could mend, EINVAL for input that merely stops too
    // early: D800 followed by a letter is the first, D800 as the last unit the second. The
    // surrogate pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, four bytes in
    // UTF-8. With room for 2, "a" takes one byte and é needs two, hence E2BIG with one character
    // done.
    const Case cases[] = {
        {"UTF-16LE to UTF-8, ASCII", "UTF-8", "UTF-16LE", "R\0u\0n\0"s, 16, 0, "Run", 6},
        {"UTF-16LE to UTF-8, two and three bytes", "UTF-8", "UTF-16LE", "\xE9\0\xE5\x65\x2C\x67"s, 16, 0,
         "\xC3\xA9\xE6\x97\xA5\xE6\x9C\xAC", 6},
        {"UTF-16LE to UTF-8, a surrogate pair", "UTF-8", "UTF-16LE", "\x3D\xD8\x00\xDE"s, 16, 0,
         "\xF0\x9F\x98\x80", 4},
        {"a lone low surrogate", "UTF-8", "UTF-16LE", "a\0\x00\xDC"s, 16, EILSEQ, "a", 2},
        {"a high surrogate followed by a letter", "UTF-8", "UTF-16LE", "\x00\xD8x\0"s, 16, EILSEQ, "", 0},
        {"a high surrogate at the end", "UTF-8", "UTF-16LE", "a\0\x00\xD8"s, 16, EINVAL, "a", 2},
        {"an odd byte at the end", "UTF-8", "UTF-16LE", "a\0b"s, 16, EINVAL, "a", 2},
        {"no room for the next character", "UTF-8", "UTF-16LE", "a\0\xE9\0"s, 2, E2BIG, "a", 2},
        {"an embedded NUL passes", "UTF-8", "UTF-16LE", "a\0\0\0b\0"s, 16, 0, "a\0b"s, 6},
        {"UTF-8 to UTF-16LE, BMP and beyond", "UTF-16LE", "UTF-8", "\xE6\x97\xA5\xF0\x9F\x98\x80", 16, 0,
         "\xE5\x65\x3D\xD8\x00\xDE"s, 7},
        {"UTF-8 overlong", "UTF-16LE", "UTF-8", "\xC0\xAF", 16, EILSEQ, "", 0},
        {"UTF-8 encoding a surrogate", "UTF-16LE", "UTF-8", "\xED\xA0\x80", 16, EILSEQ, "", 0},
        {"UTF-8 past U+10FFFF", "UTF-16LE", "UTF-8", "\xF4\x90\x80\x80", 16, EILSEQ, "", 0},
        {"UTF-8 cut at the end", "UTF-16LE", "UTF-8", "a\xE6\x97", 16, EINVAL, "a\0"s, 1},
        {"UTF-8 with a bad continuation", "UTF-16LE", "UTF-8", "\xE6x", 16, EILSEQ, "", 0},
        {"UTF-16LE surrogate pair needs room for all four bytes", "UTF-16LE", "UTF-8", "\xF0\x9F\x98\x80", 3,
         E2BIG, "", 0},
        {"Latin-1 to UTF-8", "UTF-8", "LATIN1", "caf\xE9\xFF", 16, 0, "caf\xC3\xA9\xC3\xBF", 5},
        {"UTF-8 to Latin-1", "LATIN1", "UTF-8", "caf\xC3\xA9", 16, 0, "caf\xE9", 5},
        {"a character outside Latin-1 is an error, never a substitute", "LATIN1", "UTF-8",
         "a\xE6\x97\xA5\xE6\x9C\xAC", 16, EILSEQ, "a", 1},
        {"the other spellings of the names", "iso-8859-1", "utf8", "\xC3\xA9", 16, 0, "\xE9", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TStrictConversion* conversion = OpenStrictConversion(c.to, c.from);
        ASSERT_NE(conversion, nullptr);
        // A copy, since the conversion takes pointers to non-const char, as iconv does, and the
        // case is const.
        std::string in = c.in;
        // Exactly `room` bytes long, so that `outLeft` starts at what the case offers.
        std::string out(c.room, '\x5A');
        char* inAt = in.data();
        char* outAt = out.data();
        std::size_t inLeft = in.size();
        std::size_t outLeft = out.size();
        // A value that no case expects, so an errno left unset by a failing conversion cannot pass
        // for the right one.
        errno = 0xdead;
        const std::size_t result = StrictConvert(conversion, &inAt, &inLeft, &outAt, &outLeft);

        // iconv returns the number of characters converted in a non-reversible way; a strict
        // conversion has none, so success is 0.
        EXPECT_EQ(result, c.error == 0 ? 0 : static_cast<std::size_t>(-1));
        if (c.error != 0) {
            EXPECT_EQ(errno, c.error);
        }
        // Built up to where `outAt` was moved: a pointer left behind or moved too far fails here
        // even if the right bytes were written.
        EXPECT_EQ(std::string(out.data(), outAt), c.out);
        EXPECT_EQ(static_cast<std::size_t>(inAt - in.data()), c.usedIn);
        // The counts must move in step with the pointers. For the UTF-8 cut at the end, 1 of 3
        // input bytes is used, leaving 2, and 2 of 16 output bytes are written, leaving 14.
        EXPECT_EQ(inLeft, in.size() - c.usedIn);
        EXPECT_EQ(outLeft, out.size() - c.out.size());
    }
}

// With no input, iconv is asked to go back to its initial state. UTF-8 has no shift sequence to
// write, so the call returns 0 and takes none of the room offered.
TEST(StrictIconv, AResetCallChangesNothingAndAnUnknownConversionIsRefused) {
    const TStrictConversion* conversion = OpenStrictConversion("UTF-8", "UTF-16LE");
    char room[4];
    char* out = room;
    std::size_t left = sizeof room;
    EXPECT_EQ(StrictConvert(conversion, nullptr, nullptr, nullptr, nullptr), 0u);
    EXPECT_EQ(StrictConvert(conversion, nullptr, nullptr, &out, &left), 0u);
    EXPECT_EQ(left, sizeof room);
    // Three kinds of refusal: an encoding that is not handled, a suffix asking for substitutes,
    // and two known names in a pairing that is not offered.
    for (const auto& [to, from] : {std::pair{"UTF-8", "UTF-32"}, std::pair{"UTF-8//TRANSLIT", "LATIN1"},
                                   std::pair{"LATIN1", "UTF-16LE"}}) {
        SCOPED_TRACE(std::string(from) + " to " + to);
        // Cleared so that EINVAL can only come from this call, not from the previous round.
        errno = 0;
        EXPECT_EQ(OpenStrictConversion(to, from), nullptr);
        EXPECT_EQ(errno, EINVAL);
    }
}

}  // namespace
