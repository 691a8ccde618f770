// Where a bare command of each view's start-up values is looked for: the Windows
// folder, system and system32 as the view's programs name them, SysWOW64 for the
// 32-bit programs only; never another folder, whatever its last name.
#include <gtest/gtest.h>

#include <string>

#include "ascii_case.h"
#include "command_folders.h"

namespace runstest {
namespace {

constexpr wchar_t kWindows[] = L"C:\\WINDOWS\\";

// A front end that spells each folder once, compared as Windows compares names.
bool BareNamesFindFilesOf(const std::wstring& folder, TRunKeyView view) {
    return BareNamesFindFiles(view, [&folder](std::wstring_view name) {
        const std::wstring candidate = name.empty() ? kWindows : kWindows + std::wstring(name) + L"\\";
        return AsciiUpper(candidate) == AsciiUpper(folder);
    });
}

TEST(BareNamesFindFiles, TheWindowsFolderAndItsCommandFoldersInEachView) {
    struct Case {
        const char* name;
        std::wstring folder;
        bool in64BitView, in32BitView;
    };
    const Case cases[] = {
        {"the Windows folder", L"C:\\WINDOWS\\", true, true},
        {"system", L"C:\\WINDOWS\\system\\", true, true},
        {"system32, as each view's programs name their own", L"C:\\WINDOWS\\system32\\", true, true},
        {"system32 in another case", L"c:\\windows\\SYSTEM32\\", true, true},
        {"SysWOW64: the 32-bit programs' system32", L"C:\\WINDOWS\\SysWOW64\\", false, true},
        {"Sysnative: the 64-bit system32 as 32-bit programs see it", L"C:\\WINDOWS\\Sysnative\\", false,
         false},
        {"a temp folder", L"C:\\WINDOWS\\Temp\\", false, false},
        {"a profile's temp folder", L"C:\\Documents and Settings\\Jean Dupont\\Local Settings\\Temp\\", false,
         false},
        {"a folder merely named system32 elsewhere", L"C:\\Other\\system32\\", false, false},
        {"a folder merely named SysWOW64 elsewhere", L"D:\\WINDOWS\\SysWOW64\\", false, false},
        {"a subfolder of system32", L"C:\\WINDOWS\\system32\\drivers\\", false, false},
        {"the Windows folder's parent", L"C:\\", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BareNamesFindFilesOf(c.folder, TRunKeyView::SixtyFourBit), c.in64BitView);
        EXPECT_EQ(BareNamesFindFilesOf(c.folder, TRunKeyView::ThirtyTwoBit), c.in32BitView);
    }
}

}  // namespace
}  // namespace runstest
