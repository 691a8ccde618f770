// What the cleaner does with a command line it cannot take as meant: code 4, and
// nothing done (no file erased, no journal written).
#include <filesystem>
#include <string>

#include "cleaner_fixture.h"

namespace consoletest {
namespace {

namespace fs = std::filesystem;

TEST_F(CleanerTest, ACommandLineNotMeantAsWrittenDoesNothing) {
    const fs::path journal = fs::path(temp) / L"scourwell-ligne.log";
    const std::wstring j = journal.wstring();
    struct Case {
        const char* name;
        std::wstring typed;  // after the program's name, as typed
        unsigned code;
    };
    const Case cases[] = {
        {"help alone", L"/?", 0},
        {"help with a cleaning", L"/nettoyer /? /journal:" + j, 4},
        {"help with a summary", L"/? /bilan:" + temp, 4},
        // The backslash before the closing quote escapes it: the journal switch ends up
        // inside the folder's value.
        {"a folder ending in \\\"", L"/nettoyer \"/dossier:" + share + L"\\\" /journal:" + j, 4},
        {"a journal path with a bar", L"/nettoyer \"/journal:" + temp + L"a|b.log\"", 4},
        {"a folder with a star", L"/nettoyer \"/dossier:" + temp + L"*\" /journal:" + j, 4},
        {"a relative journal", L"/nettoyer /journal:scourwell-ligne.log", 4},
        {"a journal on a drive's current folder", L"/nettoyer /journal:C:scourwell-ligne.log", 4},
        {"the NUL device", L"/nettoyer /journal:NUL", 4},
        {"AUX with an extension", L"/nettoyer \"/journal:" + temp + L"AUX.log\"", 4},
        {"a name ending in a dot", L"/nettoyer \"/journal:" + j + L".\"", 4},
        {"a name ending in a blank", L"/nettoyer \"/journal:" + j + L" \"", 4},
    };
    fs::remove(CleanerPath().parent_path() / L"scourwell-ligne.log");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TCleanerRun run = RunCleanerTyped(c.typed);
        EXPECT_EQ(run.exitCode, c.code) << run.output;
        EXPECT_TRUE(fs::exists(system32File));
        EXPECT_TRUE(systemValue.Exists());
        EXPECT_TRUE(fs::exists(shareFile));
        EXPECT_FALSE(fs::exists(journal));
        EXPECT_FALSE(fs::exists(CleanerPath().parent_path() / L"scourwell-ligne.log"));
        fs::remove(journal);
    }
}

}  // namespace
}  // namespace consoletest
