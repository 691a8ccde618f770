// One run with fakes: the verdicts of both kinds, with and without files that could
// not be examined; the cleaning's pieces for every outcome; a signature file that
// cannot be used; errors that end a run, each releasing the table and the buffer
// exactly once; one run at a time.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "run_plan.h"
#include "sweep_fakes.h"

namespace runstest {
namespace {

// These are keys into the engine's `files`, so they must match the folder of a listing in
// RunFixture followed by a name from it, character for character.
constexpr wchar_t kFileA[] = L"C:\\WINDOWS\\system32\\a.exe";
constexpr wchar_t kFileB[] = L"C:\\TEMP\\b.exe";

// The plan of a run of `kind`; a cleaning's erases and removals all succeed.
TRunPlan PlanOf(TRunKind kind) {
    if (kind == TRunKind::Detection) {
        return DetectionPlan();
    }
    // The erase answers without touching the opened file, so runs with this plan check the report
    // and not the erasing itself.
    return CleaningPlan({.deleteFile = [](const std::wstring&, TOpenedFile&) { return TErase::Erased; },
                         .removeAutorun = [](const std::wstring&, const std::wstring&) { return true; }});
}

// Three files in two folders, which is where the examined count of 3 in the tests below comes
// from. A file without an entry in `engine.files` counts as clean.
struct RunFixture {
    TFakeView view;
    TFakeFolders folders;
    TFakeEngine engine;

    RunFixture() {
        // The key is the search pattern, folder and mask together, not the folder alone.
        folders.listings[L"C:\\WINDOWS\\system32\\*.*"] = {L"a.exe", L"c.dll"};
        folders.listings[L"C:\\TEMP\\*.*"] = {L"b.exe"};
    }
    // Exact counts catch a second release as well as a forgotten one. The table must be loaded and
    // freed once even when the load fails or throws; `buffers` is 0 for a run that ends before it
    // has its buffer.
    void ExpectReleasedOnce(int buffers) const {
        EXPECT_EQ(engine.loads, 1);
        EXPECT_EQ(engine.frees, 1);
        EXPECT_EQ(engine.buffersObtained, buffers);
        EXPECT_EQ(engine.buffersReleased, buffers);
        EXPECT_EQ(folders.open, 0);
    }
};

TEST(PerformRun, VerdictsWithAndWithoutFilesNotExamined) {
    struct Case {
        const char* name;
        TRunKind kind;
        std::map<std::wstring, TFakeFile> files;
        std::wstring report;
    };
    // The two carriage returns at the end belong to the hit. A cleaning with a hit adds two more
    // before its verdict, so four stand between them, whereas a detection's verdict replaces the
    // hits shown during the walk.
    const std::wstring hitA =
        L"Virus V trouvé dans C:\\WINDOWS\\system32\\a.exe\r"
        L"( fichier contaminé supprimé - clé autorun registry supprimée) \r\r";
    const Case cases[] = {
        {"detection, clean",
         TRunKind::Detection,
         {},
         L"Analyse terminée.\rAucun fichier contaminé par le virus Blackmal détecté"},
        {"detection, clean, one file unread",
         TRunKind::Detection,
         {{kFileB, Unreadable()}},
         L"Analyse terminée.\rAucun fichier contaminé par le virus Blackmal détecté\r"
         L"1 fichier n'a pas pu être analysé."},
        {"detection, hits, two files unread",
         TRunKind::Detection,
         {{kFileA, Infected("V")}, {kFileB, Unreadable()}, {L"C:\\WINDOWS\\system32\\c.dll", Unreadable()}},
         L"Analyse terminée.\rVotre PC est contaminé par le virus Blackmal.\r"
         L"Utilisez la fonction de nettoyage pour supprimer le virus.\r2 fichiers n'ont pas pu être "
         L"analysés."},
        {"cleaning, clean",
         TRunKind::Cleaning,
         {},
         L"Nettoyage terminé.\rAucun fichier contaminé par le virus Blackmal détecté"},
        {"cleaning, clean, one file unread",
         TRunKind::Cleaning,
         {{kFileA, Unreadable()}},
         L"Nettoyage terminé.\rAucun fichier contaminé par le virus Blackmal détecté\r"
         L"1 fichier n'a pas pu être analysé."},
        {"cleaning, a hit: the report stays, with the hit's outcome",
         TRunKind::Cleaning,
         {{kFileA, Infected("V")}},
         hitA + L"\r\rNettoyage terminé."},
        {"cleaning, a hit, one file unread",
         TRunKind::Cleaning,
         {{kFileA, Infected("V")}, {kFileB, Unreadable()}},
         hitA + L"\r\rNettoyage terminé.\r1 fichier n'a pas pu être analysé."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFixture f;
        f.engine.files = c.files;
        PerformRun(PlanOf(c.kind), f.view, &f.view, f.folders, f.engine);
        EXPECT_EQ(f.view.report, c.report);
        // Files that could not be read count as examined too: one hit and two unread files still
        // make 3.
        EXPECT_EQ(f.view.examined, L"3");
        f.ExpectReleasedOnce(1);
        // A null progress display must change nothing in the report. The second run gets its own
        // fixture so that the counters and the view start afresh.
        RunFixture alone;
        alone.engine.files = c.files;
        PerformRun(PlanOf(c.kind), alone.view, nullptr, alone.folders, alone.engine);
        EXPECT_EQ(alone.view.report, c.report) << "without a progress display";
    }
}

// The window's texts are fixed: a folder it could not list counts in its line of what
// could not be analysed, with the files it could not read.
TEST(PerformRun, AFolderThatCannotBeListedCountsAmongWhatWasNotAnalysed) {
    RunFixture f;
    // The listing fails before its first entry, so b.exe is never seen and the examined count
    // stops at 2.
    f.folders.failAfter[L"C:\\TEMP\\*.*"] = 0;
    f.engine.files = {{kFileA, Unreadable()}};
    const std::optional<TSweepTally> tally =
        PerformRun(PlanOf(TRunKind::Detection), f.view, &f.view, f.folders, f.engine);
    // One unread file and one unlisted folder add up to 2, which also selects the plural wording.
    // The tally keeps the two apart, as checked below.
    EXPECT_EQ(f.view.report,
              L"Analyse terminée.\rAucun fichier contaminé par le virus Blackmal détecté\r"
              L"2 fichiers n'ont pas pu être analysés.");
    // An assertion that stops the test, because the next lines dereference the optional.
    ASSERT_TRUE(tally);
    EXPECT_EQ(tally->unexamined, 1);
    EXPECT_EQ(tally->unlisted, 1);
    EXPECT_EQ(f.view.examined, L"2");
}

TEST(RunPlan, OnlyACleaningAddsToAHit) {
    TFakeView view;
    EXPECT_EQ(DetectionPlan().Kind(), TRunKind::Detection);
    EXPECT_FALSE(DetectionPlan().HitAddition(view)) << "a detection has nothing to erase with";
    EXPECT_EQ(PlanOf(TRunKind::Cleaning).Kind(), TRunKind::Cleaning);
    EXPECT_TRUE(PlanOf(TRunKind::Cleaning).HitAddition(view));
}

TEST(PerformRun, TableAndBufferAreReleasedBeforeTheVerdict) {
    RunFixture f;
    // Starting at -1 makes the test fail if no text is set after the first, instead of passing on
    // a leftover value.
    int freesAtVerdict = -1, releasesAtVerdict = -1;
    struct Watch : TFakeView {
        std::function<void()> onSet;
        void SetText(const std::wstring& text) override {
            TFakeView::SetText(text);
            if (onSet) {
                onSet();
            }
        }
    } view;
    bool walked = false;
    // The counters have to be read inside the callback: once PerformRun has returned, both are 1
    // whether the release came before the verdict or after it.
    view.onSet = [&] {
        if (walked) {
            freesAtVerdict = f.engine.frees;
            releasesAtVerdict = f.engine.buffersReleased;
        }
        walked = true;  // the first SetText empties the report as the walk begins
    };
    PerformRun(DetectionPlan(), view, &view, f.folders, f.engine);
    EXPECT_EQ(freesAtVerdict, 1);
    EXPECT_EQ(releasesAtVerdict, 1);
}

TEST(PerformRun, CleaningPiecesForEveryOutcome) {
    struct Case {
        const char* name;
        TErase erased;
        bool removed;
        std::wstring outcome;
    };
    // Each outcome is two pieces set end to end: one for the erase, which ends in a blank, and one
    // for the start-up entry, which closes the bracket. Erased without an entry thus gives
    // "supprimé " followed by " )", hence the two blanks.
    const std::wstring notErased =
        L"( impossible de supprimer le fichier : arrêter le process correspondant et supprimez le fichier "
        L"manuellement ";
    const std::wstring nameOnly =
        L"( nom du fichier contaminé supprimé, mais ses données restent sous un autre nom : supprimez-le "
        L"manuellement ";
    const Case cases[] = {
        {"erased, entry removed", TErase::Erased, true,
         L"( fichier contaminé supprimé - clé autorun registry supprimée) "},
        {"erased, no entry", TErase::Erased, false, L"( fichier contaminé supprimé  )"},
        {"not erased, entry removed", TErase::Refused, true,
         notErased + L"- clé autorun registry supprimée) "},
        {"not erased, no entry", TErase::Refused, false, notErased + L" )"},
        {"data kept under another name, no entry", TErase::NameOnly, false, nameOnly + L" )"},
        {"not the file scanned, no entry", TErase::Replaced, false,
         L"( impossible de supprimer le fichier : ce n'est plus le fichier analysé, il a été remplacé ou "
         L"modifié depuis  )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFixture f;
        f.engine.files[kFileA] = Infected("V");
        std::vector<std::wstring> erases, removals;
        // The erase returns the case's outcome and ignores the opened file, so each wording can be
        // reached without arranging a real refusal or replacement.
        const TRemovals removal{.deleteFile =
                                    [&](const std::wstring& path, TOpenedFile&) {
                                        erases.push_back(path);
                                        return c.erased;
                                    },
                                .removeAutorun =
                                    [&](const std::wstring& folder, const std::wstring& name) {
                                        removals.push_back(folder + L"|" + name);
                                        return c.removed;
                                    }};
        PerformRun(CleaningPlan(removal), f.view, &f.view, f.folders, f.engine);
        // Of the four carriage returns, two end the hit and two come before the verdict.
        EXPECT_EQ(f.view.report, L"Virus V trouvé dans C:\\WINDOWS\\system32\\a.exe\r" + c.outcome +
                                     L"\r\r\r\rNettoyage terminé.");
        // A vector of one element also shows that the erase was asked for once, with no second try
        // after a refusal.
        EXPECT_EQ(erases, std::vector<std::wstring>{kFileA});
        EXPECT_EQ(removals, std::vector<std::wstring>{L"C:\\WINDOWS\\system32\\|a.exe"})
            << "the folder and the bare name, whatever the erase gave";
    }
}

// The run tells its events in order and words none of them: a front end without the
// window's texts gets the virus's name, the path, each outcome and the counts as values.
TEST(PerformRun, TellsItsEventsInOrderAndWordsNone) {
    // Each event becomes one string, so a single comparison checks the values, the order and that
    // nothing else was told. Outcomes are written as their enumerator's number, and the expected
    // strings use the same cast.
    struct Events : TRunReport {
        std::vector<std::wstring> told;
        void SignaturesNotLoaded(TRunKind kind) override { told.push_back(L"not loaded " + Kind(kind)); }
        void Started() override { told.push_back(L"started"); }
        void Hit(const std::wstring& virusName, const std::wstring& path) override {
            told.push_back(L"hit " + virusName + L" " + path);
        }
        void Erased(TErase outcome) override {
            told.push_back(L"erased " + std::to_wstring(static_cast<int>(outcome)));
        }
        void StartupValuesRemoved(bool removed) override {
            told.push_back(removed ? L"values" : L"no value");
        }
        void Finished(TRunKind kind, const TSweepTally& tally) override {
            // Files, hits and unexamined, in that order: 3/1/1 is three files, one hit in a.exe
            // and b.exe unread.
            told.push_back(L"finished " + Kind(kind) + L" " + std::to_wstring(tally.files) + L"/" +
                           std::to_wstring(tally.hits) + L"/" + std::to_wstring(tally.unexamined));
        }
        static std::wstring Kind(TRunKind kind) { return kind == TRunKind::Detection ? L"D" : L"C"; }
    };
    for (const TRunKind kind : {TRunKind::Detection, TRunKind::Cleaning}) {
        SCOPED_TRACE(kind == TRunKind::Detection ? "detection" : "cleaning");
        RunFixture f;
        f.engine.files[kFileA] = Infected("V\xE9");  // a name in Windows-1252
        f.engine.files[kFileB] = Unreadable();
        Events events;
        PerformRun(PlanOf(kind), events, nullptr, f.folders, f.engine);
        // The byte E9 must arrive as U+00E9, so the name is converted before the report gets it.
        // The unread b.exe has no event of its own and appears only in the final tally.
        std::vector<std::wstring> expected = {L"started", L"hit V\u00E9 " + std::wstring(kFileA)};
        // Only a cleaning has these two events, and they follow their hit, the erase before the
        // start-up values.
        if (kind == TRunKind::Cleaning) {
            expected.insert(expected.end(),
                            {L"erased " + std::to_wstring(static_cast<int>(TErase::Erased)), L"values"});
        }
        expected.push_back(L"finished " + Events::Kind(kind) + L" 3/1/1");
        EXPECT_EQ(events.told, expected);
    }
    RunFixture f;
    // Without signatures neither Started nor Finished may be told: the one event takes the place
    // of the whole run.
    f.engine.loadResult = std::nullopt;
    Events events;
    PerformRun(PlanOf(TRunKind::Cleaning), events, nullptr, f.folders, f.engine);
    EXPECT_EQ(events.told, std::vector<std::wstring>{L"not loaded C"});
}

// A cleaning opens each file with the right to erase it and erases it through that
// opening; a detection's openings cannot erase.
TEST(PerformRun, OnlyACleaningErasesAndItErasesTheFileItRead) {
    for (const TRunKind kind : {TRunKind::Detection, TRunKind::Cleaning}) {
        SCOPED_TRACE(kind == TRunKind::Detection ? "detection" : "cleaning");
        RunFixture f;
        f.engine.files[kFileA] = Infected("V");
        std::vector<TErase> outcomes;
        const auto erase = [&](const std::wstring&, TOpenedFile& file) {
            // The erase goes through the opening the engine scanned rather than through the path,
            // which is ignored here. A detection could not use it, as its plan has no erase to
            // call.
            outcomes.push_back(file.Erase());
            return outcomes.back();
        };
        const auto noValue = [](const std::wstring&, const std::wstring&) { return false; };
        const TRunPlan plan = kind == TRunKind::Cleaning
                                  ? CleaningPlan({.deleteFile = erase, .removeAutorun = noValue})
                                  : DetectionPlan();
        PerformRun(plan, f.view, &f.view, f.folders, f.engine);
        if (kind == TRunKind::Cleaning) {
            EXPECT_EQ(outcomes, std::vector<TErase>{TErase::Erased});
            // Recorded by the folders' side, this shows that the erase reached the file itself,
            // where `outcomes` only shows what was answered.
            EXPECT_EQ(f.folders.erased, std::vector<std::wstring>{kFileA});
        } else {
            EXPECT_TRUE(outcomes.empty());
            EXPECT_TRUE(f.folders.erased.empty());
        }
    }
}

TEST(PerformRun, SignaturesThatCannotBeUsedAreSaidAndNothingIsWalked) {
    struct Case {
        const char* name;
        TRunKind kind;
        // Empty is a failed load, and 0 a load that succeeded but gave no signature. Both must
        // lead to the same message, since a walk without signatures would report every file as
        // clean.
        std::optional<std::size_t> loaded;
        std::wstring report;
    };
    const Case cases[] = {
        {"detection, load failed", TRunKind::Detection, std::nullopt,
         L"Analyse impossible.\rLe fichier de signatures sf.dat est absent, illisible ou endommagé."},
        {"detection, no signature", TRunKind::Detection, 0,
         L"Analyse impossible.\rLe fichier de signatures sf.dat est absent, illisible ou endommagé."},
        {"cleaning, load failed", TRunKind::Cleaning, std::nullopt,
         L"Nettoyage impossible.\rLe fichier de signatures sf.dat est absent, illisible ou endommagé."},
        {"cleaning, no signature", TRunKind::Cleaning, 0,
         L"Nettoyage impossible.\rLe fichier de signatures sf.dat est absent, illisible ou endommagé."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFixture f;
        // Values left as if by an earlier run, so that a reset or an update of the progress would
        // be noticed.
        f.view.file = L"C:\\last.exe";
        f.view.examined = L"12";
        f.view.infected = L"2";
        f.engine.loadResult = c.loaded;
        PerformRun(PlanOf(c.kind), f.view, &f.view, f.folders, f.engine);
        EXPECT_EQ(f.view.report, c.report);
        // The trace holds every call the view noted, so one entry means that the message was the
        // only thing shown.
        EXPECT_EQ(f.view.trace, std::vector<std::wstring>{L"set=" + c.report}) << "the progress untouched";
        EXPECT_TRUE(f.folders.opened.empty());
        // No buffer was obtained, yet the table is still freed once, even after a failed load.
        f.ExpectReleasedOnce(0);
    }
}

TEST(PerformRun, ErrorsEndTheRunWithoutVerdictAndReleaseEverythingOnce) {
    struct Case {
        const char* name;
        std::function<void(RunFixture&)> arrange;
        // `buffers` is 0 when obtaining the buffer is what throws, as nothing was obtained to give
        // back. `walked` tells whether the error came after the walk had begun.
        int buffers;
        bool walked;
    };
    const Case cases[] = {
        {"malformed pattern", [](RunFixture& f) { f.engine.loadThrows = true; }, 0, false},
        {"no memory for the buffer", [](RunFixture& f) { f.engine.bufferThrows = true; }, 0, false},
        {"error in the middle of the walk", [](RunFixture& f) { f.engine.throwAt = kFileB; }, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFixture f;
        c.arrange(f);
        EXPECT_ANY_THROW(PerformRun(PlanOf(TRunKind::Cleaning), f.view, &f.view, f.folders, f.engine));
        f.ExpectReleasedOnce(c.buffers);
        // "prompt" is the text the view starts with. It survives an error before the walk, while
        // the walk's beginning empties the report, so an error at b.exe leaves it blank.
        EXPECT_EQ(f.view.report, c.walked ? L"" : L"prompt") << "no verdict";
        EXPECT_EQ(!f.folders.opened.empty(), c.walked);
    }
}

// A run lets window messages through, and one of them may start another run: the
// signature table is the process's, so that run would load and free it under the
// first. It does nothing instead, and the first ends as if alone.
TEST(PerformRun, ARunStartedDuringAnotherDoesNothing) {
    RunFixture f;
    f.engine.files[kFileB] = Infected("V");
    struct Reentering : TFakeView {
        std::function<void()> onMessages;
        void HandleMessages() override {
            TFakeView::HandleMessages();
            if (onMessages) {
                // The callback is taken out before it is called, so it runs once only. Left in
                // place, it would start another run at each later round of messages.
                std::exchange(onMessages, nullptr)();
            }
        }
    } view;
    TFakeView secondView;
    bool asked = false;
    int secondErases = 0;
    const TRemovals removal{.deleteFile =
                                [&](const std::wstring&, TOpenedFile&) {
                                    ++secondErases;
                                    return TErase::Erased;
                                },
                            .removeAutorun = [](const std::wstring&, const std::wstring&) { return false; }};
    view.onMessages = [&] {
        asked = true;
        // The second run shares the folders and the engine with the first, so a load or free of
        // its own would break the counts checked at the end. Its plan can erase and b.exe is
        // infected, so `secondErases` would show a walk that went ahead.
        PerformRun(CleaningPlan(removal), secondView, &secondView, f.folders, f.engine);
    };
    PerformRun(DetectionPlan(), view, &view, f.folders, f.engine);
    // Without this check the test would also pass if no messages were handled and no second run
    // was attempted.
    EXPECT_TRUE(asked) << "the second run was asked for during the first";
    EXPECT_TRUE(secondView.trace.empty()) << "the second run showed nothing";
    EXPECT_EQ(secondErases, 0);
    EXPECT_EQ(view.report,
              L"Analyse terminée.\rVotre PC est contaminé par le virus Blackmal.\r"
              L"Utilisez la fonction de nettoyage pour supprimer le virus.");
    f.ExpectReleasedOnce(1);
}

// The guard goes with the run that holds it, however that run ends.
TEST(PerformRun, ARunAfterAnotherEndsRuns) {
    struct Case {
        const char* name;
        std::function<void(RunFixture&)> arrange;
    };
    const Case cases[] = {
        {"after a verdict", [](RunFixture&) {}},
        {"after signatures that cannot be used", [](RunFixture& f) { f.engine.loadResult = std::nullopt; }},
        {"after an error in the walk", [](RunFixture& f) { f.engine.throwAt = kFileB; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFixture first;
        c.arrange(first);
        // Only the error in the walk throws; the other two cases return normally. What matters is
        // that each way out lets the next run start.
        try {
            PerformRun(DetectionPlan(), first.view, &first.view, first.folders, first.engine);
        } catch (const std::exception&) {
        }
        // Everything here is new, so only state outside the fixtures could stop this run. A guard
        // still held would leave the report without its verdict and the load count at 0.
        RunFixture next;
        PerformRun(DetectionPlan(), next.view, &next.view, next.folders, next.engine);
        EXPECT_EQ(next.view.report,
                  L"Analyse terminée.\rAucun fichier contaminé par le virus Blackmal détecté");
        next.ExpectReleasedOnce(1);
    }
}

TEST(SignatureFilePath, BesideTheProgram) {
    struct Case {
        std::wstring program, file;
    };
    const Case cases[] = {
        {L"C:\\Program Files\\Scourwell\\Scourwell.exe", L"C:\\Program Files\\Scourwell\\sf.dat"},
        {L"C:\\Scourwell.exe", L"C:\\sf.dat"},
        {L"C:Scourwell.exe", L"C:\\sf.dat"},
        {L"\\\\serveur\\partage\\outils\\s.exe", L"\\\\serveur\\partage\\outils\\sf.dat"},
    };
    for (const Case& c : cases) {
        // The last name of the program's path gives way to sf.dat. A path with a drive but no
        // backslash, C: followed directly by the name, gives the drive's root, and a share keeps
        // its leading pair.
        EXPECT_EQ(SignatureFilePath(c.program), c.file);
    }
}

}  // namespace
}  // namespace runstest
