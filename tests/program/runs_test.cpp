// A whole detection and a whole cleaning, started from the real program's main window,
// on infected files planted in the four folders and start-up values naming them.
#include "fixture.h"
#include "planted_files.h"

namespace programtest {
namespace {

using runstest::Folder;

// The order matters: the detection runs first and must leave every planted item in place, because
// the cleaning that follows in the same program has to find them all again.
TEST(ProgramRuns, DetectionListsAndChangesNothingThenCleaningErasesTheFilesAndTheirStartUpValues) {
    // The program copied beside this test reads the tests' own signature from there.
    runstest::WriteSignatureFile();
    // Locals are destroyed in reverse order, so the program goes first, then the start-up values,
    // and the planted files last.
    runstest::TPlantedFiles files;
    struct Planted {
        std::wstring path;
        bool hasStartUpValue;
    };
    // The order System32, Windows, Temp is the order in which the report is expected to name the
    // files; the loop over the cleaning text relies on it.
    const Planted infected[] = {
        {files.Plant(Folder::System32, L"scourwell-whole-a.exe", true), true},
        {files.Plant(Folder::Windows, L"scourwell-whole-b.exe", true), true},
        {files.Plant(Folder::Temp, L"scourwell-whole-c.com", true), false},
    };
    const std::wstring clean = files.Plant(Folder::Temp, L"scourwell-whole-clean.exe", false);
    // The two infected values name their file differently, one quoted with an argument after it
    // and one as a bare path, and both must be matched to their file.
    runstest::TAutorunValue startA(L"ScourwellWholeA", L"\"" + infected[0].path + L"\" /auto");
    runstest::TAutorunValue startB(L"ScourwellWholeB", infected[1].path);
    runstest::TAutorunValue startClean(L"ScourwellWholeClean", clean);
    MovePointerAway();
    Program program;

    const std::wstring detection =
        RunFromMainWindow(program, L"&Détection", kDetectionCaption, L"&Détecter", L"Analyse terminée.");
    // Searching backwards from position 0 can only match at the very start, so this checks a
    // prefix and leaves the rest of the text free.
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
        // The blanks are part of the expected text: without a start-up value the entry reads
        // "supprimé  )" with two blanks, and with one it has a blank after the bracket.
        const std::wstring entry =
            L"Virus Test.Ver-É trouvé dans " + p.path + L"\r\n( fichier contaminé supprimé " +
            (p.hasStartUpValue ? L"- clé autorun registry supprimée) " : L" )") + L"\r\n\r\n";
        const size_t at = cleaning.find(entry);
        EXPECT_NE(at, std::wstring::npos) << Narrow(cleaning);
        EXPECT_GE(at, previous) << "the folders in their order";
        // A missing entry gives npos, the largest size_t. Storing it would make the order check
        // fail for each later file too, so the last real position is kept.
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

}  // namespace
}  // namespace programtest
