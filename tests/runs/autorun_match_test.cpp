// Whether a start-up command line launches a file: the whole file name, standing bare
// or after the file's own folder in one of its spellings, ASCII letters without case.
#include <gtest/gtest.h>

#include <vector>

#include "autorun_match.h"

namespace runstest {
namespace {

// Both conditions are tested from each side: what stands before the name (a delimiter, or one
// listed folder in full) and what follows it. DATA.EXE ends in A.EXE, but the T before it makes
// that part of a longer name; update.exe.bak fails on what follows.
TEST(NamesFile, AWholeNameStandingBareOrInItsOwnFolder) {
    // Folders carry their closing backslash, so folder and file name join into a full path with
    // nothing between them.
    const std::vector<std::wstring> system32 = {L"C:\\WINDOWS\\system32\\"};
    // Two spellings of one folder, long and short. A command line needs to match only one of them,
    // and the two temp cases use one each.
    const std::vector<std::wstring> temp = {
        L"C:\\Documents and Settings\\Jean Dupont\\Local Settings\\Temp\\",
        L"C:\\DOCUME~1\\JEANDU~1\\LOCALS~1\\Temp\\"};
    struct Case {
        const char* name;
        std::wstring data, file;
        // A reference, not a copy: the lists above must outlive the table.
        const std::vector<std::wstring>& folders;
        bool names;
    };
    const Case cases[] = {
        {"whole data", L"update.exe", L"Update.exe", system32, true},
        {"its folder, other case", L"c:\\windows\\SYSTEM32\\UPDATE.EXE", L"update.exe", system32, true},
        {"quoted with an argument", L"\"C:\\WINDOWS\\system32\\Update.exe\" /s", L"update.exe", system32,
         true},
        {"after an equals sign", L"run=C:\\WINDOWS\\system32\\update.exe", L"update.exe", system32, true},
        {"bare after a blank, before a blank", L"start update.exe arg", L"update.exe", system32, true},
        {"bare in single quotes", L"'update.exe'", L"update.exe", system32, true},
        {"a DLL's entry", L"rundll32.exe C:\\WINDOWS\\system32\\x.dll,Entry", L"x.dll", system32, true},
        {"before a semicolon", L"update.exe;other.exe", L"update.exe", system32, true},
        {"long temp folder with blanks",
         L"\"C:\\Documents and Settings\\Jean Dupont\\Local Settings\\Temp\\w.exe\"", L"w.exe", temp, true},
        {"short temp folder", L"C:\\DOCUME~1\\JEANDU~1\\LOCALS~1\\Temp\\w.exe", L"w.exe", temp, true},
        {"a vendor's file of the same name", L"\"C:\\Program Files\\Vendor\\Update.exe\" /background",
         L"update.exe", system32, false},
        {"the same name in another folder", L"C:\\WINDOWS\\Update.exe", L"update.exe", system32, false},
        {"its folder as the end of a longer one", L"D:\\old\\C:\\WINDOWS\\system32\\update.exe",
         L"update.exe", system32, false},
        {"a folder ending like its folder", L"C:\\X\\WINDOWS\\system32\\update.exe", L"update.exe", system32,
         false},
        {"after a slash", L"C:/WINDOWS/system32/update.exe", L"update.exe", system32, false},
        {"after a drive alone", L"C:update.exe", L"update.exe", system32, false},
        {"another folder first, its own second", L"C:\\Vendor\\update.exe C:\\WINDOWS\\system32\\update.exe",
         L"update.exe", system32, true},
        {"inside a longer name", L"C:\\WINDOWS\\system32\\AutoUpdate.exe", L"UPDATE.EXE", system32, false},
        {"a.exe in data.exe", L"C:\\WINDOWS\\system32\\DATA.EXE", L"A.EXE", system32, false},
        {"followed by more name", L"C:\\WINDOWS\\system32\\update.exe.bak", L"update.exe", system32, false},
        {"followed by a backslash", L"C:\\WINDOWS\\system32\\update.exe\\x", L"update.exe", system32, false},
        {"accented letter in the other case", L"ÉTÉ.EXE", L"été.exe", system32, false},
        {"accented letter in the same case", L"ÉTÉ.EXE", L"ÉTÉ.exe", system32, true},
        {"empty data", L"", L"update.exe", system32, false},
        {"empty file name", L"C:\\WINDOWS\\system32\\update.exe", L"", system32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The command line comes first and the file name second. Both are wide strings, so the
        // compiler would not notice them swapped.
        EXPECT_EQ(NamesFile(c.data, c.file, c.folders), c.names);
    }
}

// An empty folder list leaves the bare name as the only way to match; a path is refused even if it
// lies in the Windows folder.
TEST(NamesFile, WithoutAnyFolderOnlyABareNameCounts) {
    EXPECT_TRUE(NamesFile(L"\"update.exe\" -s", L"update.exe", {}));
    EXPECT_FALSE(NamesFile(L"C:\\WINDOWS\\update.exe", L"update.exe", {}));
}

// The t between the two accented letters changes while they stay as they are. By the same rule
// été.exe does not match ÉTÉ.EXE in the table above, but ÉTÉ.exe does.
TEST(AsciiUpper, OnlyTheAsciiLetters) {
    EXPECT_EQ(AsciiUpper(L"abz-été_ÿ09AZ"), L"ABZ-éTé_ÿ09AZ");
}

}  // namespace
}  // namespace runstest
