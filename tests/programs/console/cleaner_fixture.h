// The machine every cleaner test starts from: worms planted in the system's folders, in
// another profile's temporary folder and in a share, start-up values naming two of them,
// and the tests' own sf.dat beside the cleaner; with the helpers that read its answers.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

#include "cleaner_process_win.h"
#include "planted_files.h"

namespace consoletest {

std::string Utf8(const std::wstring& text);
std::wstring MachineName();
// The report line of one infected file, as the cleaner writes it.
std::string HitLine(const std::wstring& path);
bool Contains(const std::string& text, const std::wstring& part);
std::string FileBytes(const std::filesystem::path& path);

// Another user's profile in the machine's profile list (its 64-bit view, where 64-bit
// Windows keeps it), removed again with the object.
class TOtherProfile {
  public:
    explicit TOtherProfile(const std::wstring& home);
    ~TOtherProfile();
    TOtherProfile(const TOtherProfile&) = delete;
    TOtherProfile& operator=(const TOtherProfile&) = delete;
};

// The same machine as every test finds it: the system's folders with a worm in
// system32 and in the temporary folder, a clean file beside it, a share with the worm
// deep inside, another profile's temporary folder with the worm, and start-up values
// for the system32 and the profile's files.
class CleanerTest : public testing::Test {
  protected:
    void SetUp() override { runstest::WriteSignatureFile(); }

    // /empreinte: for the sf.dat beside the cleaner as it is now.
    static std::wstring VouchedSignatures();

    const std::wstring temp = runstest::FolderText(runstest::Folder::Temp);
    const std::wstring share = temp + L"scourwell-partage";
    const std::wstring profile = temp + L"scourwell-profil";
    runstest::TPlantedFiles planted;
    const std::wstring system32File =
        planted.Plant(runstest::Folder::System32, L"scourwell-cmd-sys.exe", true);
    const std::wstring tempFile = planted.Plant(runstest::Folder::Temp, L"scourwell-cmd-tmp.exe", true);
    const std::wstring cleanFile = planted.Plant(runstest::Folder::Temp, L"scourwell-cmd-sain.exe", false);
    const std::wstring shareFile =
        planted.Plant(runstest::Folder::Temp, L"WINZIP_TMP.EXE", true, 0, L"scourwell-partage\\compta\\2006");
    const std::wstring profileFile = planted.Plant(runstest::Folder::Temp, L"scourwell-cmd-profil.exe", true,
                                                   0, L"scourwell-profil\\AppData\\Local\\Temp");
    TOtherProfile otherProfile{profile};
    runstest::TAutorunValue systemValue{L"ScourwellCmdSys", system32File + L" /scan"};
    runstest::TAutorunValue profileValue{L"ScourwellCmdProfil", L"\"" + profileFile + L"\""};
};

}  // namespace consoletest
