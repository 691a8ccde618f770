// How sfdat prints names: one line each, whatever they hold.

#include "sfdat.h"
#include "cli_print.h"

#include <gtest/gtest.h>

namespace {

TEST(Printable, ControlCharactersAndBrokenUtf8AreEscaped) {
    const struct {
        const char* name;
        std::string text;
        std::string printed;
    } cases[] = {
        {"plain and accented", "Été-Virus 4D:5A", "Été-Virus 4D:5A"},
        {"line feed and carriage return", "a\nb\rc", "a\\x0Ab\\x0Dc"},
        {"escape sequence", "\x1B[2J", "\\x1B[2J"},
        {"tab and delete", "\t\x7F", "\\x09\\x7F"},
        {"C1 control", "\xC2\x85 \xC2\x9B", "\\u0085 \\u009B"},
        {"byte outside UTF-8",
         "a\xFF"
         "b",
         "a\\xFFb"},
        {"cut sequence", "\xC3", "\\xC3"},
        {"overlong", "\xC0\xAF", "\\xC0\\xAF"},
        {"encoded surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"four bytes", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Printable(c.text), c.printed);
    }
}

#ifdef _WIN32
// Windows names are UTF-16 that may hold a surrogate without its partner: such a
// name prints with the surrogate escaped, instead of ending the scan.
TEST(Printable, WindowsNameWithALoneSurrogatePrintsEscaped) {
    EXPECT_EQ(PrintablePath(std::filesystem::path(L"C:\\bad\xD800.bin")), "C:\\bad\\uD800.bin");
    EXPECT_EQ(PrintablePath(std::filesystem::path(L"x\xDC01\xD83D")), "x\\uDC01\\uD83D");
    EXPECT_EQ(PrintablePath(std::filesystem::path(L"\xD83D\xDE00\x00E9")), "\xF0\x9F\x98\x80\xC3\xA9");
}
#endif

}  // namespace
