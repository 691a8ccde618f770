// A whole detection and a whole cleaning, started from the real program's main window,
// on infected files planted in the four folders and start-up values naming them; and
// clicks on other buttons during a detection, which start nothing.
#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "fixture.h"
#include "planted_files.h"
#include "quarantine_record.h"

namespace programtest {
namespace {

using runstest::Folder;

// The texts a message box shows, its icon's empty one aside.
std::wstring MessageBoxText(HWND box) {
    std::wstring text;
    for (HWND s = FindWindowExW(box, nullptr, L"Static", nullptr); s;
         s = FindWindowExW(box, s, L"Static", nullptr))
        text += Text(s);
    return text;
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

// The machine's quarantine folder, emptied.
std::filesystem::path EmptyQuarantine() {
    PWSTR known = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, &known))) {
        return {};
    }
    const std::filesystem::path programData(known);
    CoTaskMemFree(known);
    std::filesystem::remove_all(programData / "Brindlecove");
    return programData / "Brindlecove" / "Scourwell" / "Quarantaine";
}

// The records kept in `folder`, by the original path each names.
std::map<std::wstring, TQuarantineRecord> KeptRecords(const std::filesystem::path& folder) {
    std::map<std::wstring, TQuarantineRecord> records;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".fiche") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        const TParsedRecord parsed = ParsedRecord(bytes);
        if (parsed.Record) {
            records[parsed.Record->OriginalPath] = *parsed.Record;
        }
    }
    return records;
}

// A cleaning keeps a copy of each file, with the value it removed, before it erases it;
// what the window says is unchanged.
TEST(ProgramRuns, ACleaningKeepsACopyOfEachFileAndItsValueBeforeItErasesThem) {
    runstest::WriteSignatureFile();
    const std::filesystem::path quarantine = EmptyQuarantine();
    runstest::TPlantedFiles files;
    const std::wstring withValue = files.Plant(Folder::System32, L"scourwell-kept-a.exe", true);
    const std::wstring alone = files.Plant(Folder::Temp, L"scourwell-kept-b.exe", true);
    runstest::TAutorunValue start(L"ScourwellKeptA", L"\"" + withValue + L"\"");
    MovePointerAway();
    Program program;

    const std::wstring cleaning =
        RunFromMainWindow(program, L"&Nettoyage", kCleaningCaption, L"&Nettoyer", L"Nettoyage terminé.");

    EXPECT_NE(cleaning.find(L"Virus Test.Ver-É trouvé dans " + withValue +
                            L"\r\n( fichier contaminé supprimé - clé autorun registry supprimée) \r\n\r\n"),
              std::wstring::npos)
        << Narrow(cleaning);
    EXPECT_FALSE(Exists(withValue));
    EXPECT_FALSE(Exists(alone));
    EXPECT_FALSE(start.Exists());
    const std::map<std::wstring, TQuarantineRecord> kept = KeptRecords(quarantine);
    ASSERT_EQ(kept.count(withValue), 1u) << Narrow(cleaning);
    ASSERT_EQ(kept.count(alone), 1u);
    const TQuarantineRecord& record = kept.at(withValue);
    EXPECT_EQ(record.Cleaner, "Scourwell");
    EXPECT_EQ(record.SignatureName, "Test.Ver-\xC3\x89");
    ASSERT_EQ(record.Values.size(), 1u);
    EXPECT_EQ(record.Values[0].Name, L"ScourwellKeptA");
    EXPECT_TRUE(kept.at(alone).Values.empty());
    EXPECT_TRUE(std::filesystem::exists(quarantine / (record.Id + ".donnees")));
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

// A detection lets window messages through while it runs, so clicks sent to the
// program's other buttons meanwhile (by an automation tool, say) reach them: the main
// window's, disabled under the detection dialog, and the hidden cleaning dialog's. None
// may act: no second dialog, no error box, and no cleaning run that would load and free
// the process's signatures under the detection, which would then find nothing.
TEST(ProgramRuns, ClicksOnOtherButtonsDuringADetectionStartNothing) {
    runstest::WriteSignatureFile();
    runstest::TPlantedFiles files;
    // In the last folder walked, so the detection reads it after the clicks; read-only,
    // so a cleaning run started among them could not erase it: only the verdict tells
    // whether the detection kept its signatures.
    const std::wstring infected =
        files.Plant(Folder::Temp, L"scourwell-one-run.exe", true, FILE_ATTRIBUTE_READONLY);
    MovePointerAway();
    Program program;
    HWND detection = program.Window(kDetectionCaption);
    HWND cleaning = program.Window(kCleaningCaption);
    PostClick(program.Control(kMainCaption, L"&Détection"));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(detection) && !IsWindowEnabled(program.Main()); }));
    HWND status = FindWindowExW(ChildByCaption(detection, L"Statut"), nullptr, L"Edit", nullptr);
    HWND cleaningStatus = FindWindowExW(ChildByCaption(cleaning, L"Statut"), nullptr, L"Edit", nullptr);
    const std::wstring cleaningText = Text(cleaningStatus);

    // All queued at once: the run button's click comes first and starts the detection,
    // which lets the others through at its first file. The buttons are found first: a
    // suspended program answers no question.
    const HWND buttons[] = {
        ChildByCaption(detection, L"&Détecter"),      program.Control(kMainCaption, L"&Nettoyage"),
        ChildByCaption(cleaning, L"&Nettoyer"),       ChildByCaption(cleaning, L"&Fermer"),
        program.Control(kMainCaption, L"&Détection"),
    };
    for (HWND button : buttons)
        ASSERT_NE(button, nullptr);
    program.WhilePaused([&] {
        for (HWND button : buttons)
            PostClick(button);
    });
    bool cleaningShown = false;
    std::wstring boxText;
    HWND lastBox = nullptr;
    EXPECT_TRUE(WaitUntil(
        [&] {
            cleaningShown = cleaningShown || IsWindowVisible(cleaning);
            HWND box = program.ShownMessageBox();
            if (box && box != lastBox) {
                lastBox = box;
                boxText += MessageBoxText(box) + L" ";
                PostMessageW(box, WM_COMMAND, IDOK, 0);
            }
            return Text(status).find(L"Analyse terminée.") != std::wstring::npos;
        },
        std::chrono::seconds(240)));
    EXPECT_FALSE(cleaningShown) << "no second dialog";
    EXPECT_TRUE(boxText.empty()) << "no error box: " << Narrow(boxText);
    EXPECT_EQ(Text(status).rfind(L"Analyse terminée.\r\nVotre PC est contaminé par le virus Blackmal.", 0),
              0u)
        << Narrow(Text(status));
    EXPECT_EQ(Text(cleaningStatus), cleaningText) << "no cleaning ran";
    EXPECT_TRUE(Exists(infected));
    PostClick(ChildByCaption(detection, L"&Fermer"));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(detection) && IsWindowEnabled(program.Main()); }));
    EXPECT_TRUE(program.Running());
}

}  // namespace
}  // namespace programtest
