// Paths handed to the system whole: the \\?\ form of the runs' absolute paths, and the
// file it reaches when a name ends in a dot, which the plain form trims away.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

#include "bcs_file.h"
#include "engine_fixture.h"
#include "extended_path_win.h"
#include "opened_file_win.h"
#include "removal_win.h"

namespace runstest {
namespace {

TEST(ExtendedPath, AbsolutePlainPathsOnly) {
    const std::wstring deep = L"C:\\" + std::wstring(300, L'd') + L"\\x.exe";
    struct Case {
        const char* name;
        std::wstring path, extended;
    };
    const Case cases[] = {
        {"drive path", L"C:\\WINDOWS\\system32\\x.exe", L"\\\\?\\C:\\WINDOWS\\system32\\x.exe"},
        {"a name ending in a dot", L"c:\\Temp\\probe.exe.", L"\\\\?\\c:\\Temp\\probe.exe."},
        {"a name ending in a blank", L"C:\\Temp\\probe.exe ", L"\\\\?\\C:\\Temp\\probe.exe "},
        {"300 characters and more", deep, L"\\\\?\\" + deep},
        {"a search pattern", L"C:\\WINDOWS\\*.*", L"\\\\?\\C:\\WINDOWS\\*.*"},
        {"a share", L"\\\\server\\share\\x.exe", L"\\\\?\\UNC\\server\\share\\x.exe"},
        {"already prefixed", L"\\\\?\\C:\\x.exe", L"\\\\?\\C:\\x.exe"},
        {"a device path", L"\\\\.\\C:\\x.exe", L"\\\\.\\C:\\x.exe"},
        {"relative", L"sf.dat", L"sf.dat"},
        {"drive-relative", L"C:x.exe", L"C:x.exe"},
        {"rooted without a drive", L"\\x.exe", L"\\x.exe"},
        {"a forward slash", L"C:/WINDOWS/x.exe", L"C:/WINDOWS/x.exe"},
        {"a step up", L"C:\\WINDOWS\\..\\x.exe", L"C:\\WINDOWS\\..\\x.exe"},
        {"a step in place", L"C:\\WINDOWS\\.\\x.exe", L"C:\\WINDOWS\\.\\x.exe"},
        {"a share with a step up", L"\\\\server\\share\\..\\x.exe", L"\\\\server\\share\\..\\x.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExtendedPath(c.path), c.extended);
    }
}

// "probe.exe." and "probe.exe" side by side: the plain path of the first names the
// second, so only the whole path examines and erases the right file.
TEST(ExtendedPath, ANameEndingInADotIsReadAndErasedItself) {
    TTempFolder folder;
    const std::wstring dotted = folder.Path().wstring() + L"\\probe.exe.";
    const std::wstring plain = folder.Path().wstring() + L"\\probe.exe";
    {
        std::ofstream(std::filesystem::path(L"\\\\?\\" + dotted), std::ios::binary) << "dotted";
        std::ofstream(std::filesystem::path(plain), std::ios::binary) << "plain";
    }
    ASSERT_EQ(GetFileAttributesW((L"\\\\?\\" + dotted).c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);

    TReadOnlyFile file;
    ASSERT_TRUE(file.Open(dotted));
    char text[16] = {};
    std::size_t got = 0;
    EXPECT_EQ(file.Read(text, sizeof text, got), 0);
    EXPECT_EQ(std::string(text, got), "dotted");
    file.Close();

    TUnread why = TUnread::Failed;
    const auto folderResolved = ResolveFolder(folder.Path().wstring() + L"\\");
    ASSERT_TRUE(folderResolved);
    const std::unique_ptr<TOpenedFile> opened = OpenListedFile(dotted, *folderResolved, true, why);
    ASSERT_TRUE(opened);
    EXPECT_EQ(DeleteInfectedFile(*opened), TErase::Erased);
    EXPECT_EQ(GetFileAttributesW((L"\\\\?\\" + dotted).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(std::filesystem::exists(plain)) << "the other file stays";
}

}  // namespace
}  // namespace runstest
