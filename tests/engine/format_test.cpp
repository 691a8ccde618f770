/*
 * Pins down the stored form of a signature and the text conversions around it. Most tests encode a
 * name and a pattern text into a record, sometimes alter its raw bytes, then decode it and look at
 * the entry. A record holds a length byte and up to 64 name characters, then from offset 65
 * another length byte and the pattern text. Changing one of these offsets or the scrambling breaks
 * existing signature files.
 */
#include "bcs_format.h"
#include "bcs_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TPatternCase {
    const char* name;
    std::string text;
    std::vector<std::uint8_t> bytes;
};

// Pairs are cut at even positions whatever the characters are: "4D 5A" splits into "4D", " 5" and
// a lone "A", which is dropped.
TEST(PatternText, ConvertsPairsAtFixedPositions) {
    // A wildcard pair is stored as 00, the same byte as a literal 00, so the stored bytes alone
    // cannot tell the two apart.
    const TPatternCase cases[] = {
        {"lower and upper hex", "4d5A", {0x4D, 0x5A}},
        {"odd last character dropped", "4D5A9", {0x4D, 0x5A}},
        {"blank is half of a pair, not a separator", "4D 5A", {0x4D, 0x00}},
        {"question marks", "4D??90", {0x4D, 0x00, 0x90}},
        {"one question mark", "4D0?90", {0x4D, 0x00, 0x90}},
        {"colon", "4D:090", {0x4D, 0x00, 0x90}},
        {"literal zero", "4D0090", {0x4D, 0x00, 0x90}},
        {"all byte values", "00FFfe7f80", {0x00, 0xFF, 0xFE, 0x7F, 0x80}},
        {"one character", "4", {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TSignatureEntry entry = DecodeRecord(EncodeRecord("N", c.text));
        ASSERT_EQ(entry.PatternLength, c.bytes.size());
        EXPECT_EQ(std::vector<std::uint8_t>(entry.PatternBytes.begin(),
                                            entry.PatternBytes.begin() + entry.PatternLength),
                  c.bytes);
        // The text survives whole, even its odd last character, because it is what still separates
        // a wildcard from a literal 00.
        EXPECT_EQ(entry.PatternText, c.text);
    }
}

// The failure carries the first bad pair as read, any byte as it is; each program
// words it (tests/programs/window/bad_pair_text_test.cpp, the sfdat and rescue tests).
TEST(PatternText, BadPairRaisesTheConversionErrorCarryingThePair) {
    // The literals around E9 are split because a hex escape would swallow the 0 after it. The NUL
    // row gives its lengths, since the text would otherwise end at the NUL.
    const struct {
        const char* name;
        std::string text;
        std::string pair;
    } cases[] = {
        {"second digit", "4G", "4G"},
        {"second pair, the first good", "41zz", "zz"},
        {"a Windows-1252 letter",
         "41\xE9"
         "0",
         "\xE9"
         "0"},
        {"a sign", "-1", "-1"},
        {"a NUL byte", std::string("41\0G", 4), std::string("\0G", 2)},
        {"the first of two bad pairs", "GGHH", "GG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Encoding stays outside the try block: it has to accept a bad pair, and only decoding may
        // raise the error.
        const auto record = EncodeRecord("N", c.text);
        try {
            DecodeRecord(record);
            ADD_FAILURE() << "no conversion error";
        } catch (const EBadPatternPair& error) {
            EXPECT_EQ(error.Pair(), c.pair);
        }
    }
}

TEST(SignatureRecord, CharactersAreScrambledAndLengthsAreNot) {
    const TSignatureRecord record = EncodeRecord("AB", "4D");
    // Only the characters are combined with the key by exclusive or; the length bytes at 0 and 65
    // are plain.
    EXPECT_EQ(record[0], 2);
    EXPECT_EQ(record[1], 'A' ^ 0x6B);
    EXPECT_EQ(record[2], 'B' ^ 0x6B);
    EXPECT_EQ(record[65], 2);
    EXPECT_EQ(record[66], '4' ^ 0x6B);
    EXPECT_EQ(record[67], 'D' ^ 0x6B);
}

TEST(SignatureRecord, LengthsAboveTheFieldsAreCut) {
    TSignatureRecord record{};
    for (std::size_t i = 1; i <= 64; ++i) {
        // The letters vary with the position, so a name read one byte off would show: position 1
        // holds 'b', since 1 % 26 is 1.
        record[i] = static_cast<std::uint8_t>(('a' + i % 26) ^ 0x6B);
    }
    for (std::size_t i = 66; i < 321; ++i) {
        record[i] = static_cast<std::uint8_t>('7' ^ 0x6B);
    }
    // Both lengths exceed what is accepted: 200 is cut to 64, and 255 to 254, which makes 127
    // whole pairs.
    record[0] = 200;
    record[65] = 255;
    const TSignatureEntry entry = DecodeRecord(record);
    EXPECT_EQ(entry.VirusName.size(), 64u);
    EXPECT_EQ(entry.VirusName.front(), 'b');
    EXPECT_EQ(entry.PatternText, std::string(254, '7'));
    EXPECT_EQ(entry.PatternLength, 127);
    EXPECT_EQ(entry.PatternBytes[126], 0x77);
}

TEST(SignatureRecord, BytesAfterEachTextAreNeverRead) {
    TSignatureRecord record = EncodeRecord("Name", "4142");
    // "Name" fills offsets 1 to 4 and "4142" offsets 66 to 69, so these are the first bytes past
    // each text.
    record[5] = 'G' ^ 0x6B;   // after the name
    record[70] = 'G' ^ 0x6B;  // after the pattern text: would be a bad pair
    const TSignatureEntry entry = DecodeRecord(record);
    EXPECT_EQ(entry.VirusName, "Name");
    EXPECT_EQ(entry.PatternLength, 2);
}

TEST(Text, Windows1252AndUtf8) {
    EXPECT_EQ(Cp1252ToUtf8("d\xE9tect\x80"), "détect€");
    // Byte 81 has no character in Windows-1252 and passes through as U+0081. Without this the
    // round trip below would fail for it.
    EXPECT_EQ(Cp1252ToWide("d\xE9tect\x80\x8C\x81"), L"détect€Œ\u0081");
    EXPECT_EQ(Utf8ToCp1252("détect€"), std::optional<std::string>("d\xE9tect\x80"));
    EXPECT_EQ(Utf8ToCp1252("Œuvre ÿ"), std::optional<std::string>("\x8Cuvre \xFF"));
    EXPECT_EQ(Utf8ToCp1252("日本"), std::nullopt);      // not in Windows-1252
    EXPECT_EQ(Utf8ToCp1252("\xC3"), std::nullopt);      // cut sequence
    EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), std::nullopt);  // overlong
    for (int byte = 0; byte < 256; ++byte) {
        // Built with a count, so byte 0 gives a string of one character and not an empty one.
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(one)), std::optional<std::string>(one)) << byte;
    }
}

}  // namespace
