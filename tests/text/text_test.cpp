/*
 * Checks the text helpers: case folding limited to ASCII, UTF-8 decoding and cut sequences,
 * conversion between wide text and UTF-8, and the test for absolute paths. The conversions differ
 * in how they treat input with no direct counterpart: one pair keeps stray bytes as lone
 * surrogates and restores them, one function writes surrogates as escapes, and the strict pair
 * returns nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ascii_case.h"
#include "utf8.h"
#include "wide_text.h"
#include "windows_path.h"

namespace {

TEST(AsciiCase, OnlyTheAsciiLettersFold) {
    // In "été" only the t changes; é and ÿ stay although they have capitals.
    EXPECT_EQ(AsciiUpper(L"abz-été_ÿ09AZ"), L"ABZ-éTé_ÿ09AZ");
    EXPECT_EQ(AsciiUpper(L'q'), L'Q');
    EXPECT_EQ(AsciiUpper(L'é'), L'é');
    EXPECT_TRUE(EqualIgnoringAsciiCase("SystemRoot", "SYSTEMROOT"));
    // The second bytes, A9 and 89, differ by hex 20, just as ASCII letter cases do, so folding
    // that bit in every byte would wrongly make these equal.
    EXPECT_FALSE(EqualIgnoringAsciiCase("\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"));  // été, ÉTÉ
    EXPECT_FALSE(EqualIgnoringAsciiCase("Path", "Paths"));
}

// A length of 0 means refused. Otherwise it covers the first sequence alone: C3 A9 followed by x
// gives 2.
TEST(Utf8, SequenceLengthsAndWhatIsRefused) {
    struct Case {
        std::string_view bytes;
        std::size_t length;
        char32_t codePoint;
    };
    const Case cases[] = {
        {"A", 1, U'A'},
        {"\xC3\xA9x", 2, U'é'},
        {"\xE2\x82\xAC", 3, U'€'},
        {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
        {"\xC3", 0, 0},              // cut
        {"\xC0\xAF", 0, 0},          // overlong
        {"\xE0\x80\xAF", 0, 0},      // overlong
        {"\xED\xA0\x80", 0, 0},      // a surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // beyond U+10FFFF
        {"\x80", 0, 0},              // a stray continuation byte
    };
    for (const Case& c : cases) {
        char32_t codePoint = 0;
        const std::size_t length = Utf8SequenceLength(c.bytes, codePoint);
        EXPECT_EQ(length, c.length) << testing::PrintToString(std::string(c.bytes));
        if (length != 0) {
            EXPECT_EQ(codePoint, c.codePoint);
            // Encoding the decoded code point must give back the very bytes that were read, which
            // ties the two functions together.
            std::string again;
            AppendUtf8(again, codePoint);
            EXPECT_EQ(again, c.bytes.substr(0, length));
        }
    }
}

// The second byte can already decide: F4 8F may still grow into U+10FFFF, while F4 90 lies beyond
// it whatever follows, so it is wrong and not merely cut.
TEST(Utf8, ACutSequenceIsOneThatMoreBytesCanStillMakeValid) {
    struct Case {
        std::string bytes;
        bool cut;
    };
    const Case cases[] = {
        {"\xC3", true},      {"\xE2\x82", true},  {"\xF0\x9F\x98", true},
        {"\xF4\x8F", true},  {"\xE0\x80", false},  // only an overlong form can follow
        {"\xED\xA0", false},                       // only a surrogate can follow
        {"\xF4\x90", false},                       // only beyond U+10FFFF
        {"\xC3\x41", false},                       // not a continuation byte
        {"\xC3\xA9", false},                       // whole, not cut
        {"\x80", false},     {"a", false},        {"\xFF", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8SequenceCut(c.bytes), c.cut) << testing::PrintToString(c.bytes);
    }
}

TEST(WideText, KeptBytesComeBackAndNeverPassForText) {
    // E9 before a hyphen begins no valid sequence and FF cannot begin one, so they are kept as
    // DCE9 and DCFF, DC00 plus the byte. C3 A9 is valid and reads as é.
    const std::string name = "caf\xE9-\xFF\xC3\xA9-\xF0\x9F\x98\x80.exe";  // two stray bytes among text
    const std::wstring wide = Utf8ToWideKeepingBytes(name);
    EXPECT_NE(wide.find(wchar_t{0xDCE9}), std::wstring::npos);
    EXPECT_NE(wide.find(wchar_t{0xDCFF}), std::wstring::npos);
    EXPECT_NE(wide.find(L"é-"), std::wstring::npos);
    EXPECT_EQ(WideToUtf8RestoringBytes(wide), name);
    // Here é and ÿ, U+00E9 and U+00FF, are real characters in place of the stray bytes; the two
    // names must stay distinct in wide form.
    EXPECT_NE(wide, Utf8ToWideKeepingBytes("café-\xC3\xBF\xC3\xA9-\xF0\x9F\x98\x80.exe"));
    // A lone surrogate that no byte was kept in has no UTF-8 form.
    EXPECT_EQ(WideToUtf8RestoringBytes(std::wstring{L'a', wchar_t{0xD800}, L'b'}),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(WideText, EscapingShowsEachLoneSurrogateAndKeepsText) {
    // DC01 has no high surrogate before it and D83D no low one after it, so both are alone.
    EXPECT_EQ(WideToUtf8EscapingSurrogates(std::wstring{L'x', wchar_t{0xDC01}, L'é', wchar_t{0xD83D}}),
              "x\\uDC01\xC3\xA9\\uD83D");
    // Where wchar_t has 16 bits the emoji is a surrogate pair, which must count as text and not be
    // escaped.
    EXPECT_EQ(WideToUtf8EscapingSurrogates(Utf8ToWideKeepingBytes("\xF0\x9F\x98\x80 \xE2\x82\xAC")),
              "\xF0\x9F\x98\x80 \xE2\x82\xAC");
}

TEST(WideText, StrictConversionsGiveTextBackOrNothing) {
    const std::string text = "C:\\Temp\\caf\xC3\xA9-\xF0\x9F\x98\x80.exe";
    const auto wide = Utf8ToWideRefusingBytes(text);
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(*wide, L"C:\\Temp\\café-\U0001F600.exe");
    EXPECT_EQ(WideToUtf8RefusingSurrogates(*wide), text);
    // 8 units for the folder, 5 for "café-", 2 for the emoji and 4 for ".exe" make 19, whatever
    // the width of wchar_t.
    EXPECT_EQ(Utf16Length(*wide), 19u);  // the emoji takes two units
    // Empty input is valid: it gives an empty string, not an empty optional.
    EXPECT_EQ(Utf8ToWideRefusingBytes(""), std::wstring{});
    EXPECT_EQ(WideToUtf8RefusingSurrogates(L""), std::string{});

    const std::string_view notText[] = {"caf\xE9", "a\xC3", "\xED\xA0\x80", "\xC0\xAF", "x\x80y"};
    for (const std::string_view bytes : notText) {
        EXPECT_FALSE(Utf8ToWideRefusingBytes(bytes).has_value()) << bytes;
    }
    const std::wstring loneSurrogates[] = {
        {L'a', wchar_t{0xD800}, L'b'}, {wchar_t{0xDC00}}, {L'x', wchar_t{0xD83D}}};
    for (const std::wstring& wideText : loneSurrogates) {
        EXPECT_FALSE(WideToUtf8RefusingSurrogates(wideText).has_value());
    }
    // Only a 32-bit wchar_t can hold 0x110000, one past the last code point.
    if constexpr (sizeof(wchar_t) == 4) {
        EXPECT_FALSE(WideToUtf8RefusingSurrogates(std::wstring{static_cast<wchar_t>(0x110000)}).has_value());
    }
}

// "C:Users" depends on the current folder of drive C and "\Users" on the current drive, so neither
// is absolute. Three leading backslashes leave the server name empty.
TEST(WindowsPath, OnlyAFullPathNamesOnePlaceFromAnywhere) {
    struct Case {
        const wchar_t* path;
        bool absolute;
    };
    const Case cases[] = {
        {L"C:\\Users\\anne", true},  {L"c:/Users", true},       {L"\\\\serveur\\profils\\anne", true},
        {L"\\\\?\\C:\\Users", true}, {L"C:Users\\anne", false}, {L"\\Users\\anne", false},
        {L"Users\\anne", false},     {L"..\\anne", false},      {L"", false},
        {L"\\\\\\x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
        EXPECT_EQ(IsAbsolutePath(c.path), c.absolute);
    }
}

}  // namespace
