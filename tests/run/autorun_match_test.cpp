// Whether a start-up command line launches a file: the whole file name, after the
// file's own folder in one of its spellings, or bare as the command where Windows
// looks for commands; ASCII letters without case. Then which values go, for each
// program, from the table of cases every remover is tested against.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ascii_case.h"
#include "autorun_match.h"
#include "startup_rule_cases.h"

namespace runstest {
namespace {

TEST(NamesFile, AWholeNameStandingBareOrInItsOwnFolder) {
    // A folder is its spellings, each ending in a backslash, and a flag that says whether Windows
    // looks there for bare commands.
    const TFileFolder system32 = {{L"C:\\WINDOWS\\system32\\"}, true};
    // One folder in its long and its DOS spelling, and not searched: a bare w.exe does not count
    // as the file in it.
    const TFileFolder temp = {{L"C:\\Documents and Settings\\Jean Dupont\\Local Settings\\Temp\\",
                               L"C:\\DOCUME~1\\JEANDU~1\\LOCALS~1\\Temp\\"},
                              false};
    struct Case {
        const char* name;
        std::wstring data, file;
        // A reference, so the folders above must outlive the table.
        const TFileFolder& folder;
        bool names;
    };
    const Case cases[] = {
        {"whole data", L"update.exe", L"Update.exe", system32, true},
        {"its folder, other case", L"c:\\windows\\SYSTEM32\\UPDATE.EXE", L"update.exe", system32, true},
        {"quoted with an argument", L"\"C:\\WINDOWS\\system32\\Update.exe\" /s", L"update.exe", system32,
         true},
        {"after an equals sign", L"run=C:\\WINDOWS\\system32\\update.exe", L"update.exe", system32, true},
        {"bare as the command, then arguments", L"update.exe /s arg", L"update.exe", system32, true},
        {"bare after blanks and a quote", L" \t\"update.exe\" /s", L"update.exe", system32, true},
        {"bare after a blank: an argument", L"start update.exe arg", L"update.exe", system32, false},
        {"bare in single quotes", L"'update.exe'", L"update.exe", system32, false},
        {"bare after two quotes", L"\"\"update.exe", L"update.exe", system32, false},
        {"bare, in a folder not searched", L"w.exe", L"w.exe", temp, false},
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
        {"its folder written with slashes", L"C:/WINDOWS/system32/update.exe", L"update.exe", system32, true},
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
        // The data comes first and the file name second; both are wide strings, so swapping them
        // would compile.
        EXPECT_EQ(NamesFile(c.data, c.file, c.folder), c.names);
    }
}

// With no spelling of the folder known, a full path cannot be tied to the file, even one that ends
// in its name. The flag alone still lets the bare command count.
TEST(NamesFile, WithoutAnyFolderOnlyABareNameCounts) {
    EXPECT_TRUE(NamesFile(L"\"update.exe\" -s", L"update.exe", {{}, true}));
    EXPECT_FALSE(NamesFile(L"C:\\WINDOWS\\update.exe", L"update.exe", {{}, true}));
}

// Widens char by char, which is right for ASCII only: a UTF-8 letter of two bytes would become two
// wrong characters.
std::wstring Widened(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

// The names of the chosen values.
std::vector<std::string> Chosen(const TStartupRuleCase& c, TRemovalKind kind) {
    std::vector<TStartupEntry> values;
    for (const auto& [name, data] : c.values) {
        // The closing NUL is added because registry strings are normally stored with one, and the
        // matching has to cope with it.
        values.push_back({Widened(name), kRegSz, Widened(data) + L'\0'});
    }
    // A folder is searched for bare commands when it is the Windows folder, system or system32.
    const std::wstring folder = AsciiUpper(Widened(c.folder));
    // Compared in upper case and with the closing backslash, so a case's folder must end in one:
    // "C:\Windows\System32\" is searched, the same text without its last backslash is not.
    const bool searched = folder == L"C:\\WINDOWS\\" || folder == L"C:\\WINDOWS\\SYSTEM\\" ||
                          folder == L"C:\\WINDOWS\\SYSTEM32\\";
    // An expansion that changes nothing: these cases are matched on their text as it stands.
    const auto same = [](std::wstring_view text) { return std::wstring(text); };
    std::vector<std::string> names;
    // The result holds positions in `values`, which was filled in the order of c.values, so each
    // position leads back to the narrow name.
    for (const std::size_t index :
         ValuesToRemove(values, Widened(c.file), {{Widened(c.folder)}, searched}, kind, same)) {
        names.push_back(c.values.at(index).first);
    }
    return names;
}

TEST(ValuesToRemove, TheSharedCasesForEachKindOfRemoval) {
    for (const TStartupRuleCase& c : StartupRuleCases()) {
        SCOPED_TRACE(c.name);
        // Both kinds run on the same values, so a case shows where stopping at the first match and
        // taking them all part ways.
        EXPECT_EQ(Chosen(c, TRemovalKind::FirstMatch), c.firstMatch);
        EXPECT_EQ(Chosen(c, TRemovalKind::EveryMatch), c.everyMatch);
    }
}

TEST(ValuesToRemove, OnlyStringsCountAndOnlyUpToTheirFirstNul) {
    const TFileFolder system32 = {{L"C:\\WINDOWS\\system32\\"}, true};
    const std::wstring path = L"C:\\WINDOWS\\system32\\update.exe";
    // The first three have types that are not plain strings, and are passed over even where the
    // data is the very path. In the fourth the path comes after a NUL; the length of 10 is nine
    // letters and that NUL, needed because a literal alone would be cut there. The last has no
    // closing NUL and still counts.
    const std::vector<TStartupEntry> values = {
        {L"multi", 7, path + L'\0'},
        {L"binary", 3, path},
        {L"dword", 4, L"\x0001"},
        {L"after a NUL", kRegSz, std::wstring(L"other.exe\0", 10) + path},
        {L"expandable", kRegExpandSz, L"%windir%\\system32\\update.exe"},
        {L"plain", kRegSz, path},
    };
    const auto expand = [](std::wstring_view text) {
        std::wstring expanded(text);
        if (expanded.starts_with(L"%windir%")) {
            expanded.replace(0, 8, L"C:\\WINDOWS");
        }
        return expanded;
    };
    // Positions 4 and 5 are the expandable and the plain value, in the order given.
    EXPECT_EQ(ValuesToRemove(values, L"update.exe", system32, TRemovalKind::EveryMatch, expand),
              (std::vector<std::size_t>{4, 5}));
    // The first match in list order is the expandable one, so the plain value at 5 is left.
    EXPECT_EQ(ValuesToRemove(values, L"update.exe", system32, TRemovalKind::FirstMatch, expand),
              std::vector<std::size_t>{4});
    // No values at all is an ordinary input and gives an empty choice.
    EXPECT_TRUE(ValuesToRemove({}, L"update.exe", system32, TRemovalKind::EveryMatch, expand).empty());
}

}  // namespace
}  // namespace runstest
