// The detection dialog under Wine over the prefix's real folders, with infected files
// planted in each of the four: what it finds, what it passes over, what it counts.
#include "qh_DetectionDlg.h"
#include "run_dialog_fixture.h"

namespace runstest {
namespace {

using DetectionRunTest = RunDialogTest<TDetectionDlg>;

// The files of the four folders a run examines, counted apart from the program:
// neither hidden nor system files nor folders.
int ExaminableFiles() {
    int count = 0;
    for (Folder folder : {Folder::System, Folder::System32, Folder::Windows, Folder::Temp}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(FolderText(folder), error)) {
            const DWORD attributes = GetFileAttributesW(entry.path().c_str());
            if ((attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY)) ==
                0) {
                ++count;
            }
        }
    }
    return count;
}

TEST_F(DetectionRunTest, FindsTheFilesInTheFourFoldersAndChangesNothing) {
    const std::vector<std::wstring> found = {
        planted.Plant(Folder::System, L"scourwell-det-sys.exe", true),
        planted.Plant(Folder::System32, L"scourwell-det-ro.dll", true, FILE_ATTRIBUTE_READONLY),
        planted.Plant(Folder::Windows, L"scourwell-det-\u0436\u03c9.exe", true),
        planted.Plant(Folder::Temp, L"scourwell-det-tmp.exe", true),
    };
    const std::vector<std::wstring> passedOver = {
        planted.Plant(Folder::Temp, L"scourwell-det-hidden.exe", true, FILE_ATTRIBUTE_HIDDEN),
        planted.Plant(Folder::Windows, L"scourwell-det-system.exe", true, FILE_ATTRIBUTE_SYSTEM),
        planted.Plant(Folder::Temp, L"scourwell-det-sub.exe", true, 0, L"scourwell-det-sub"),
        planted.Plant(Folder::System32, L"scourwell-det-clean.exe", false),
    };
    const int examinable = ExaminableFiles();
    RunOnce(dialog);
    EXPECT_EQ(Report(dialog),
              L"Analyse terminée.\rVotre PC est contaminé par le virus Blackmal.\r"
              L"Utilisez la fonction de nettoyage pour supprimer le virus.");
    const std::vector<std::wstring> progress = Progress(dialog);
    EXPECT_EQ(progress[2], L"4") << "infected files: the four found, not the hidden, system or deeper ones";
    EXPECT_EQ(progress[1], std::to_wstring(examinable)) << "files examined, after the last one";
    EXPECT_EQ(progress[0].rfind(FolderText(Folder::Temp), 0), 0u)
        << "the last file is the temporary folder's";
    for (const auto& file : found) {
        EXPECT_TRUE(std::filesystem::exists(file));
    }
    for (const auto& file : passedOver) {
        EXPECT_TRUE(std::filesystem::exists(file));
    }
}

// While the walk goes on, the status area lists the infected files found so far,
// each on its own line.
TEST_F(DetectionRunTest, ListsEachFileTheMomentItIsFound) {
    const std::wstring infected = planted.Plant(Folder::System, L"scourwell-det-first.exe", true);
    std::wstring during;
    // Looks, tick after tick while the run goes on, until the hit is counted.
    const auto look = [&] {
        if (during.empty() && !IsWindowEnabled(dialog.buttonDetection->Handle()) &&
            wintest::Text(dialog.LVirus->Handle()) == L"1") {
            during = Report(dialog);
        }
    };
    RunOnce(dialog, std::vector<std::function<void()>>(100, look));
    EXPECT_EQ(during, L"Virus " + std::wstring(kTestVirusName) + L" trouvé dans " + infected + L"\r");
    EXPECT_EQ(Report(dialog),
              L"Analyse terminée.\rVotre PC est contaminé par le virus Blackmal.\r"
              L"Utilisez la fonction de nettoyage pour supprimer le virus.");
}

}  // namespace
}  // namespace runstest
