// A start-up command line's paths as Windows resolves them before it starts the
// command: only full paths lose their dot segments, and nothing else of the line moves.
#include <gtest/gtest.h>

#include <string>

#include "command_paths.h"

namespace runstest {
namespace {

TEST(ResolvedCommandPaths, FullPathsResolvedTheRestOfTheLineAsWritten) {
    struct Case {
        const wchar_t* written;
        const wchar_t* resolved;
    };
    const Case cases[] = {
        {L"C:\\WINDOWS\\system32\\sub\\..\\x.exe", L"C:\\WINDOWS\\system32\\x.exe"},
        {L"C:/WINDOWS/system32/x.exe /s", L"C:\\WINDOWS\\system32\\x.exe \\s"},
        {L"C:\\WINDOWS\\\\system32\\\\\\x.exe", L"C:\\WINDOWS\\system32\\x.exe"},
        {L"C:\\WINDOWS\\.\\system32\\.\\x.exe", L"C:\\WINDOWS\\system32\\x.exe"},
        {L"C:\\..\\..\\WINDOWS\\x.exe", L"C:\\WINDOWS\\x.exe"},
        {L"\\WINDOWS\\a\\..\\x.exe", L"\\WINDOWS\\x.exe"},
        {L"C:\\WINDOWS\\system32\\", L"C:\\WINDOWS\\system32\\"},
        // Blanks inside double quotes belong to the path; outside, they end it.
        {L"\"C:\\Documents and Settings\\Jean\\..\\x.exe\" -q C:\\a\\..\\b",
         L"\"C:\\Documents and Settings\\x.exe\" -q C:\\b"},
        {L"rundll32.exe C:\\WINDOWS\\sub\\..\\x.dll,Entry", L"rundll32.exe C:\\WINDOWS\\x.dll,Entry"},
        {L"run=C:\\a\\.\\x.exe;C:\\b\\..\\y.exe", L"run=C:\\a\\x.exe;C:\\y.exe"},
        // Not full: Windows finds them from the current folder, and they stay so.
        {L".\\x.exe", L".\\x.exe"},
        {L"sub\\..\\x.exe", L"sub\\..\\x.exe"},
        {L"sub//x.exe", L"sub\\x.exe"},
        {L"C:x.exe", L"C:x.exe"},
        // A share or a device path keeps its leading pair and its dot segments.
        {L"\\\\srv\\share\\a\\..\\x.exe", L"\\\\srv\\share\\a\\..\\x.exe"},
        {L"\\\\?\\C:\\WINDOWS\\..\\x.exe", L"\\\\?\\C:\\WINDOWS\\..\\x.exe"},
        {L"", L""},
        {L"x.exe", L"x.exe"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolvedCommandPaths(c.written), c.resolved)
            << testing::PrintToString(std::wstring(c.written));
    }
}

}  // namespace
}  // namespace runstest
