// Which folders each cleaner walks: the Windows folder's own, the account's temporary
// folder, a profile's temporary folder by the generation of Windows that made it.
#include <gtest/gtest.h>

#include <set>

#include "sweep_fakes.h"

namespace runstest {
namespace {

TEST(RunFolders, EachCleanerWalksItsOwnFoldersFirst) {
    struct Case {
        const char* name;
        TRunFolders run;
        std::vector<std::wstring> folders;
    };
    const Case cases[] = {
        {"window",
         kWindowRun,
         {L"C:\\WINDOWS\\system\\", L"C:\\WINDOWS\\system32\\", L"C:\\WINDOWS\\", L"C:\\TEMP\\"}},
        {"console",
         kConsoleRun,
         {L"C:\\WINDOWS\\system\\", L"C:\\WINDOWS\\system32\\", L"C:\\WINDOWS\\", L"C:\\TEMP\\"}},
        {"rescue",
         kRescueRun,
         {L"C:\\WINDOWS\\system\\", L"C:\\WINDOWS\\system32\\", L"C:\\WINDOWS\\SysWOW64\\", L"C:\\WINDOWS\\",
          L"C:\\WINDOWS\\Temp\\"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeFolders folders(c.run);
        EXPECT_EQ(RunFolders(folders), c.folders);
    }
    EXPECT_FALSE(kWindowRun.hiddenAndSystem);
    EXPECT_FALSE(kConsoleRun.hiddenAndSystem);
    EXPECT_TRUE(kRescueRun.hiddenAndSystem);
    EXPECT_FALSE(kWindowRun.profileTemps);
    EXPECT_TRUE(kConsoleRun.profileTemps);
    EXPECT_TRUE(kRescueRun.profileTemps);
}

// The newest generation's temporary folder that is there: on Vista and later an XP
// profile's Local Settings leads into AppData\Local, a second spelling of one folder.
TEST(ProfileTempFolder, TheNewestGenerationsThatIsThere) {
    struct Case {
        const char* name;
        std::set<std::wstring> there;
        std::optional<std::wstring> temp;
    };
    const std::wstring vista = L"C:\\Users\\anne\\AppData\\Local\\Temp\\";
    const std::wstring xp = L"C:\\Users\\anne\\Local Settings\\Temp\\";
    const Case cases[] = {
        {"both", {vista, xp}, vista},
        {"Vista and later", {vista}, vista},
        {"Windows XP", {xp}, xp},
        {"neither", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::wstring> asked;
        const auto isFolder = [&](const std::wstring& folder) {
            asked.push_back(folder);
            return c.there.contains(folder);
        };
        EXPECT_EQ(ProfileTempFolder(L"C:\\Users\\anne", isFolder), c.temp);
        EXPECT_EQ(asked.front(), vista);
    }
}

TEST(PathNames, SplitsARelativePathAtItsBackslashes) {
    EXPECT_EQ(PathNames(L"AppData\\Local\\Temp"), (std::vector<std::wstring>{L"AppData", L"Local", L"Temp"}));
    EXPECT_EQ(PathNames(L"Temp"), std::vector<std::wstring>{L"Temp"});
    EXPECT_EQ(InWindowsFolder(L"D:\\", L""), L"D:\\");
    EXPECT_EQ(InWindowsFolder(L"C:\\WINDOWS", L"system32"), L"C:\\WINDOWS\\system32\\");
}

}  // namespace
}  // namespace runstest
