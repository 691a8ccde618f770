// Whether a start-up command line names a file: as a whole file name, ASCII letters
// without case, whatever the folder.
#include <gtest/gtest.h>

#include "autorun_match.h"

namespace runstest {
namespace {

TEST(NamesFile, OnlyAWholeFileNameMatches) {
    struct Case {
        const char* name;
        std::wstring data, file;
        bool names;
    };
    const Case cases[] = {
        {"whole data", L"update.exe", L"Update.exe", true},
        {"after a backslash, other case", L"C:\\WINDOWS\\system32\\UPDATE.EXE", L"update.exe", true},
        {"in quotes with an argument", L"\"C:\\Program Files\\x\\Update.exe\" /s", L"update.exe", true},
        {"after a slash", L"C:/bin/update.exe", L"UPDATE.EXE", true},
        {"after a colon", L"C:update.exe", L"update.exe", true},
        {"after an equals sign", L"run=update.exe", L"update.exe", true},
        {"after a single quote, before one", L"'update.exe'", L"update.exe", true},
        {"after a blank, before a blank", L"rundll32 update.exe arg", L"update.exe", true},
        {"before a comma", L"rundll32 update.exe,Entry", L"update.exe", true},
        {"before a semicolon", L"update.exe;other.exe", L"update.exe", true},
        {"second occurrence whole", L"C:\\AutoUpdate.exe C:\\Update.exe", L"update.exe", true},
        {"inside a longer name", L"C:\\Program Files\\Vendor\\AutoUpdate.exe", L"UPDATE.EXE", false},
        {"a.exe in data.exe", L"C:\\WINDOWS\\DATA.EXE", L"A.EXE", false},
        {"followed by more name", L"C:\\update.exe.bak", L"update.exe", false},
        {"followed by a backslash", L"C:\\update.exe\\x", L"update.exe", false},
        {"after a dash", L"C:\\my-update.exe", L"update.exe", false},
        {"accented letter in the other case", L"C:\\ÉTÉ.EXE", L"été.exe", false},
        {"accented letter in the same case", L"C:\\ÉTÉ.EXE", L"ÉTÉ.exe", true},
        {"empty data", L"", L"update.exe", false},
        {"empty file name", L"C:\\update.exe", L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NamesFile(c.data, c.file), c.names);
    }
}

TEST(AsciiUpper, OnlyTheAsciiLetters) {
    EXPECT_EQ(AsciiUpper(L"abz-été_ÿ09AZ"), L"ABZ-éTé_ÿ09AZ");
}

}  // namespace
}  // namespace runstest
