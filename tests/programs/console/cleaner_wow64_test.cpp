// The 32-bit ScourwellCmd.exe on 64-bit Windows, as a 32-bit process in a 64-bit
// prefix: it cleans the start-up key's two views, each with the folder as that view's
// programs name it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "cleaner_process_win.h"
#include "planted_files.h"

namespace consoletest {
namespace {

using runstest::Folder;
using runstest::IsWow64;
using runstest::SysWow64Folder;

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kFileName[] = L"scourwell-cmd-wow64.exe";

// A value of the start-up key in one view (KEY_WOW64_32KEY or KEY_WOW64_64KEY),
// deleted again with the object.
class TViewValue {
  public:
    TViewValue(REGSAM view, std::wstring name, const std::wstring& text)
        : view_(view), name_(std::move(name)) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, nullptr, 0, KEY_SET_VALUE | view_, nullptr, &key,
                            nullptr) != ERROR_SUCCESS ||
            RegSetValueExW(key, name_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS) {
            throw std::runtime_error("cannot write a start-up value");
        }
        RegCloseKey(key);
    }
    ~TViewValue() {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_SET_VALUE | view_, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, name_.c_str());
            RegCloseKey(key);
        }
    }
    TViewValue(const TViewValue&) = delete;
    TViewValue& operator=(const TViewValue&) = delete;

    bool Exists() const {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_QUERY_VALUE | view_, &key) != ERROR_SUCCESS) {
            return false;
        }
        const bool found =
            RegQueryValueExW(key, name_.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(key);
        return found;
    }

  private:
    REGSAM view_;
    std::wstring name_;
};

TEST(CleanerWow64, EachViewLosesTheValueThatLaunchesTheFileAsItsProgramsSeeIt) {
    ASSERT_TRUE(IsWow64()) << "these tests run as 32-bit processes in a 64-bit prefix";
    runstest::WriteSignatureFile();
    runstest::TPlantedFiles planted;
    // Planted through system32 by this 32-bit process: the file is in SysWOW64.
    const std::wstring seen = planted.Plant(Folder::System32, kFileName, true);
    // The 32-bit view names it through system32, as the 32-bit programs it starts see it.
    TViewValue wow32(KEY_WOW64_32KEY, L"ScourwellWow32", seen);
    // In the 64-bit view, system32 is the 64-bit folder, where no such file is; a bare
    // name is looked for there too; SysWOW64 is where the file is.
    TViewValue native64(KEY_WOW64_64KEY, L"ScourwellNative64", seen + L" /scan");
    TViewValue bare64(KEY_WOW64_64KEY, L"ScourwellBare64", std::wstring(kFileName) + L" /scan");
    TViewValue sysWow64(KEY_WOW64_64KEY, L"ScourwellSysWow64", SysWow64Folder() + kFileName);

    const TCleanerRun run =
        RunCleaner({L"/nettoyer", L"/empreinte:" + FileSha256(runstest::SignatureFileBesideProgram())});
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    EXPECT_FALSE(wow32.Exists());
    EXPECT_FALSE(sysWow64.Exists());
    EXPECT_TRUE(native64.Exists());
    EXPECT_TRUE(bare64.Exists());
    EXPECT_NE(run.output.find("Valeurs de d\xC3\xA9marrage supprim\xC3\xA9"
                              "es : 2\r\n"),
              std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace consoletest
