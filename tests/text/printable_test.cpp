// The one rule by which every program prints a name: each character that could end a
// line, steer a terminal or turn a line around prints as an escape, one-to-one, and
// everything else, a Windows path's backslashes included, as it is.

#include <gtest/gtest.h>

#include <string>

#include "printable_text.h"
#include "wide_text.h"

namespace {

TEST(PrintedName, EachKindOfControlPrintsEscapedAndOrdinaryTextAsItIs) {
    struct Case {
        const char* name;
        std::wstring text;
        std::wstring printed;
        bool utf8 = true;  // UTF-8 can hold the text: Printable must print it alike
    };
    const Case cases[] = {
        {"accented text and a Windows path", L"C:\\Users\\Élodie\\Résumé d'été €.doc",
         L"C:\\Users\\Élodie\\Résumé d'été €.doc"},
        {"a character past the first plane", L"\U0001F600.doc", L"\U0001F600.doc"},
        {"line feed and carriage return", L"x\nRésumé :\r\ny.doc", L"x\\x0ARésumé :\\x0D\\x0Ay.doc"},
        {"escape and bell", L"\x1B[31mrouge\x07", L"\\x1B[31mrouge\\x07"},
        {"null and unit separator", std::wstring(L"a\0b\x1F", 4), L"a\\x00b\\x1F"},
        {"delete", L"a\x7F", L"a\\x7F"},
        {"C1 controls", L"\x85\x9B", L"\\u0085\\u009B"},
        {"line and paragraph separators", L"a\u2028b\u2029", L"a\\u2028b\\u2029"},
        {"bidirectional marks, embeddings, overrides and isolates",
         L"\u200E\u200F\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069",
         L"\\u200E\\u200F\\u202A\\u202B\\u202C\\u202D\\u202E\\u2066\\u2067\\u2068\\u2069"},
        {"a lone surrogate", std::wstring{L'x', wchar_t{0xD800}, L'y'}, L"x\\uD800y", false},
        {"a backslash before x41", L"C:\\x41.doc", L"C:\\\\x41.doc"},
        {"a backslash before u and four digits", L"a\\u202E", L"a\\\\u202E"},
        {"a backslash before a backslash", L"\\\\serveur", L"\\\\\\serveur"},
        {"a backslash before a control character", L"d\\\x01", L"d\\\\\\x01"},
        {"a backslash before x and too few or lower-case digits", L"a\\x4\\xab\\u12", L"a\\x4\\xab\\u12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrintedName(c.text), c.printed);
        if (c.utf8) {
            EXPECT_EQ(Printable(WideToUtf8RestoringBytes(c.text), TPrintStyle::Exact),
                      WideToUtf8RestoringBytes(c.printed));
        }
    }
}

// On Linux wide text is made from UTF-8 keeping the bytes that are not UTF-8: such a byte
// prints as the UTF-8 printer prints it.
TEST(PrintedName, AByteKeptFromANameThatWasNotUtf8PrintsAsThatByte) {
    if constexpr (sizeof(wchar_t) == 4) {
        EXPECT_EQ(PrintedName(Utf8ToWideKeepingBytes("a\xFF.exe")), L"a\\xFF.exe");
    } else {
        EXPECT_EQ(PrintedName(std::wstring{L'a', wchar_t{0xDCFF}}), L"a\\uDCFF");
    }
}

}  // namespace
