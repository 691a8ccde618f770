// A whole detection and a whole cleaning, started from the real program's main window,
// on infected files planted in the four folders and start-up values naming them.
#include "fixture.h"
#include "planted_files.h"

namespace programtest {
namespace {

using runstest::Folder;

// Opens a run dialog from the main window, starts its run, waits for the verdict that
// begins with `end`, closes the dialog again and yields the status area's text.
std::wstring RunFromMainWindow(const Program& program, const wchar_t* mainButton,
                               const wchar_t* dialogCaption, const wchar_t* runButton, const wchar_t* end) {
    HWND dialog = program.Window(dialogCaption);
    PostClick(program.Control(kMainCaption, mainButton));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(dialog) && !IsWindowEnabled(program.Main()); }));
    HWND status = FindWindowExW(ChildByCaption(dialog, L"Statut"), nullptr, L"Edit", nullptr);
    PostClick(ChildByCaption(dialog, runButton));
    EXPECT_TRUE(
        WaitUntil([&] { return Text(status).find(end) != std::wstring::npos; }, std::chrono::seconds(240)))
        << Narrow(Text(status));
    const std::wstring report = Text(status);
    PostClick(ChildByCaption(dialog, L"&Fermer"));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(dialog) && IsWindowEnabled(program.Main()); }));
    return report;
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(ProgramRuns, DetectionListsAndChangesNothingThenCleaningErasesTheFilesAndTheirStartUpValues) {
    // The program copied beside this test reads the tests' own signature from there.
    runstest::WriteSignatureFile();
    runstest::TPlantedFiles files;
    struct Planted {
        std::wstring path;
        bool hasStartUpValue;
    };
    const Planted infected[] = {
        {files.Plant(Folder::System32, L"scourwell-whole-a.exe", true), true},
        {files.Plant(Folder::Windows, L"scourwell-whole-b.exe", true), true},
        {files.Plant(Folder::Temp, L"scourwell-whole-c.com", true), false},
    };
    const std::wstring clean = files.Plant(Folder::Temp, L"scourwell-whole-clean.exe", false);
    runstest::TAutorunValue startA(L"ScourwellWholeA", L"\"" + infected[0].path + L"\" /auto");
    runstest::TAutorunValue startB(L"ScourwellWholeB", infected[1].path);
    runstest::TAutorunValue startClean(L"ScourwellWholeClean", clean);
    MovePointerAway();
    Program program;

    const std::wstring detection =
        RunFromMainWindow(program, L"&Détection", kDetectionCaption, L"&Détecter", L"Analyse terminée.");
    EXPECT_EQ(detection.rfind(L"Analyse terminée.\r\nVotre PC est contaminé par le virus Blackmal.\r\n"
                              L"Utilisez la fonction de nettoyage pour supprimer le virus.",
                              0),
              0u)
        << Narrow(detection);
    for (const Planted& p : infected)
        EXPECT_TRUE(Exists(p.path)) << "a detection changes nothing: " << Narrow(p.path);
    EXPECT_TRUE(startA.Exists() && startB.Exists());

    const std::wstring cleaning =
        RunFromMainWindow(program, L"&Nettoyage", kCleaningCaption, L"&Nettoyer", L"Nettoyage terminé.");
    size_t previous = 0;
    for (const Planted& p : infected) {
        SCOPED_TRACE(Narrow(p.path));
        const std::wstring entry =
            L"Virus Test.Ver-É trouvé dans " + p.path + L"\r\n( fichier contaminé supprimé " +
            (p.hasStartUpValue ? L"- clé autorun registry supprimée) " : L" )") + L"\r\n\r\n";
        const size_t at = cleaning.find(entry);
        EXPECT_NE(at, std::wstring::npos) << Narrow(cleaning);
        EXPECT_GE(at, previous) << "the folders in their order";
        previous = at == std::wstring::npos ? previous : at;
        EXPECT_FALSE(Exists(p.path)) << "erased";
    }
    EXPECT_NE(cleaning.find(L"\r\n\r\nNettoyage terminé."), std::wstring::npos) << Narrow(cleaning);
    EXPECT_FALSE(startA.Exists());
    EXPECT_FALSE(startB.Exists());
    EXPECT_TRUE(Exists(clean));
    EXPECT_TRUE(startClean.Exists()) << "a value naming a clean file stays";
    EXPECT_TRUE(program.Running());
}

// Over a hundred hits with long names, each with the long text of a file that could
// not be erased: the status area holds the whole report, its verdict included.
TEST(ProgramRuns, AReportOfOverAHundredHitsIsShownToItsEnd) {
    runstest::WriteSignatureFile();
    runstest::TPlantedFiles files;
    constexpr int kHits = 130;
    const std::wstring stem = L"scourwell-many-" + std::wstring(100, L'n') + L"-";
    for (int i = 0; i < kHits; ++i) {
        files.Plant(Folder::Temp, stem + std::to_wstring(i) + L".exe", true, FILE_ATTRIBUTE_READONLY);
    }
    MovePointerAway();
    Program program;

    const std::wstring report =
        RunFromMainWindow(program, L"&Nettoyage", kCleaningCaption, L"&Nettoyer", L"Nettoyage terminé.");
    EXPECT_GT(report.size(), 32767u) << "longer than an EDIT holds by default";
    size_t hits = 0;
    for (size_t at = report.find(L"Virus Test.Ver-É trouvé dans "); at != std::wstring::npos;
         at = report.find(L"Virus Test.Ver-É trouvé dans ", at + 1)) {
        ++hits;
    }
    EXPECT_EQ(hits, size_t{kHits});
    const std::wstring end = L"\r\n\r\nNettoyage terminé.";
    EXPECT_EQ(report.substr(report.size() - std::min(report.size(), end.size())), end);
}

}  // namespace
}  // namespace programtest
