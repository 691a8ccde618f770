// The cleaning dialog under Wine over the prefix's real folders and its real start-up
// key: infected files planted in the four folders, one held by a process, one
// read-only, a value starting another file of the same name; the exact report; runs
// after it that find what is left, then nothing.
#include "engine_fixture.h"
#include "qh_nettoyageDlg.h"
#include "run_dialog_fixture.h"

namespace runstest {
namespace {

using CleaningRunTest = RunDialogTest<TNettoyageDlg>;

const std::wstring kErased = L"( fichier contaminé supprimé ";
const std::wstring kNotErased =
    L"( impossible de supprimer le fichier : arrêter le process correspondant et supprimez le fichier "
    L"manuellement ";
const std::wstring kRemoved = L"- clé autorun registry supprimée) ";
const std::wstring kNotRemoved = L" )";

std::wstring Hit(const std::wstring& path, const std::wstring& erase, const std::wstring& autorun) {
    return L"Virus " + std::wstring(kTestVirusName) + L" trouvé dans " + path + L"\r" + erase + autorun +
           L"\r\r";
}

TEST_F(CleaningRunTest, ErasesTheFilesRemovesTheirEntriesAndReportsEachOutcome) {
    const std::wstring a = planted.Plant(Folder::System, L"scourwell-\u0436\u03c9-a.exe", true);
    const std::wstring b = planted.Plant(Folder::System32, L"scourwell-cln-b.exe", true);
    const std::wstring c = planted.Plant(Folder::Windows, L"scourwell-cln-c.exe", true);
    const std::wstring d = planted.Plant(Folder::Temp, L"scourwell-cln-d.exe", true, FILE_ATTRIBUTE_READONLY);
    const std::vector<std::wstring> neverFound = {
        planted.Plant(Folder::Temp, L"scourwell-cln-hidden.exe", true, FILE_ATTRIBUTE_HIDDEN),
        planted.Plant(Folder::Windows, L"scourwell-cln-system.exe", true, FILE_ATTRIBUTE_SYSTEM),
        planted.Plant(Folder::Temp, L"scourwell-cln-e.exe", true, 0, L"scourwell-cln-sub"),
    };
    TAutorunValue autorunA(L"Scourwell test A", L"\"" + a + L"\" /quiet");
    // Another program's file of the same name, listed before the value that starts c.
    TAutorunValue elsewhereC(L"Scourwell test B", L"\"C:\\elsewhere\\SCOURWELL-CLN-C.EXE\" /background");
    TAutorunValue autorunC(L"Scourwell test C", L"%WINDIR%\\SCOURWELL-CLN-C.EXE");
    TAutorunValue notD(L"Scourwell test not D", L"C:\\bin\\old-scourwell-cln-d.exe");
    auto holder = std::make_unique<TFileHolder>(c, true);
    ASSERT_TRUE(holder->Holding());

    RunOnce(dialog);
    EXPECT_EQ(Report(dialog), Hit(a, kErased, kRemoved) + Hit(b, kErased, kNotRemoved) +
                                  Hit(c, kNotErased, kRemoved) + Hit(d, kNotErased, kNotRemoved) +
                                  L"\r\rNettoyage terminé.");
    EXPECT_EQ(Progress(dialog)[2], L"4");
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_FALSE(std::filesystem::exists(b));
    EXPECT_TRUE(std::filesystem::exists(c));
    EXPECT_TRUE(std::filesystem::exists(d));
    EXPECT_FALSE(autorunA.Exists());
    EXPECT_FALSE(autorunC.Exists());
    EXPECT_TRUE(elsewhereC.Exists()) << "it starts another file";
    EXPECT_TRUE(notD.Exists()) << "its data names another file";
    for (const auto& file : neverFound) {
        EXPECT_TRUE(std::filesystem::exists(file));
    }

    // Once the process lets go and the file may be written, the next run erases what
    // is left, and the one after finds nothing.
    holder.reset();
    SetFileAttributesW(d.c_str(), FILE_ATTRIBUTE_NORMAL);
    RunOnce(dialog);
    EXPECT_EQ(Report(dialog),
              Hit(c, kErased, kNotRemoved) + Hit(d, kErased, kNotRemoved) + L"\r\rNettoyage terminé.");
    EXPECT_EQ(Progress(dialog)[2], L"2");
    RunOnce(dialog);
    EXPECT_EQ(Report(dialog), L"Nettoyage terminé.\rAucun fichier contaminé par le virus Blackmal détecté");
    EXPECT_EQ(Progress(dialog)[2], L"0");
}

// A report taller than the status area gets a scroll bar, keeps its newest line in
// view, and can be selected and copied; a short one has no scroll bar.
TEST_F(CleaningRunTest, TheWholeReportCanBeRead) {
    for (int i = 0; i < 4; ++i) {
        planted.Plant(Folder::Temp, L"scourwell-cln-long-" + std::to_wstring(i) + L".exe", true,
                      FILE_ATTRIBUTE_READONLY);
    }
    RunOnce(dialog);
    HWND status = dialog.Label4->Handle();
    EXPECT_TRUE(GetWindowLongW(status, GWL_STYLE) & WS_VSCROLL) << "scroll bar shown";
    const LRESULT lines = SendMessageW(status, EM_GETLINECOUNT, 0, 0);
    const LRESULT firstVisible = SendMessageW(status, EM_GETFIRSTVISIBLELINE, 0, 0);
    const int visibleLines = ui::Scale(141) / ui::Scale(13);
    EXPECT_GT(lines, visibleLines);
    EXPECT_GE(firstVisible + visibleLines, lines - 1) << "the last line is in view";

    SendMessageW(status, WM_CHAR, L'x', 1);
    SendMessageW(status, WM_CLEAR, 0, 0);
    SendMessageW(status, EM_SETSEL, 0, 5);
    SendMessageW(status, WM_COPY, 0, 0);
    std::wstring copied;
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            copied = static_cast<const wchar_t*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    EXPECT_EQ(copied, L"Virus");
    EXPECT_EQ(Report(dialog).substr(0, 6), L"Virus ") << "typing and clearing change nothing";

    for (int i = 0; i < 4; ++i) {
        SetFileAttributesW(
            (FolderText(Folder::Temp) + L"scourwell-cln-long-" + std::to_wstring(i) + L".exe").c_str(),
            FILE_ATTRIBUTE_NORMAL);
    }
    RunOnce(dialog);
    RunOnce(dialog);
    EXPECT_EQ(Report(dialog), L"Nettoyage terminé.\rAucun fichier contaminé par le virus Blackmal détecté");
    EXPECT_FALSE(GetWindowLongW(status, GWL_STYLE) & WS_VSCROLL) << "scroll bar hidden again";
}

}  // namespace
}  // namespace runstest
