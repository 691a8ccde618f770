// ScanSweep with fake folders, a fake report and a fake progress display: the folders
// and their order, the progress and message handling around every file, the counts
// across folders and the report lines, with and without a progress display.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>

#include "run_texts.h"
#include "sweep_fakes.h"
#include "worm_damage.h"

namespace runstest {
namespace {

TSweepTally Sweep(TFakeView& view, TFakeFolders& folders, TFakeEngine& engine,
                  const THitAddition& perHit = {}, std::span<const TMoreFolder> more = {}) {
    engine.tableLoaded = engine.holdsBuffer = true;
    return ScanSweep(
        view, &view, folders,
        [&](TOpenedFile& file, const std::wstring& path, TVirusInfo& info) {
            return engine.Scan(file, path, info);
        },
        perHit, more);
}

TEST(ScanSweep, WalksTheFourFoldersInOrderAskingForEachAfresh) {
    struct Case {
        const char* name;
        std::wstring windows, temp;
        std::vector<std::wstring> patterns;
    };
    const Case cases[] = {
        {"usual",
         L"C:\\WINDOWS",
         L"C:\\TEMP\\",
         {L"C:\\WINDOWS\\system\\*.*", L"C:\\WINDOWS\\system32\\*.*", L"C:\\WINDOWS\\*.*", L"C:\\TEMP\\*.*"}},
        {"drive root and a temporary folder without its backslash",
         L"D:\\",
         L"D:\\T",
         {L"D:\\system\\*.*", L"D:\\system32\\*.*", L"D:\\*.*", L"D:\\T\\*.*"}},
        // The Windows folder and the temporary folder are then one folder, walked once.
        {"both lookups failed", L"?", L"?", {L"?\\system\\*.*", L"?\\system32\\*.*", L"?\\*.*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeView view;
        TFakeFolders folders;
        TFakeEngine engine;
        folders.windows = c.windows;
        folders.temp = c.temp;
        Sweep(view, folders, engine);
        EXPECT_EQ(folders.opened, c.patterns);
        EXPECT_EQ(folders.windowsAsked, 3);
        EXPECT_EQ(folders.open, 0) << "every listing closed";
    }
}

// The whole trace of a small walk: each file's path and two counts, then messages,
// then the scan; a hit's line, the report shown, the count and messages; the count across folders; the
// full count at the end.
TEST(ScanSweep, ShowsEachFileBeforeScanningItAndCountsAcrossFolders) {
    TFakeView view;
    TFakeFolders folders;
    TFakeEngine engine;
    folders.listings[L"C:\\WINDOWS\\system\\*.*"] = {L"a.dll", L"b.exe"};
    folders.listings[L"C:\\WINDOWS\\*.*"] = {L"c.exe"};
    folders.listings[L"C:\\TEMP\\*.*"] = {L"d.tmp"};
    engine.files[L"C:\\WINDOWS\\system\\b.exe"] = Infected("W32.T\xE9st");
    engine.files[L"C:\\WINDOWS\\c.exe"] = Unreadable();
    const TSweepTally tally = Sweep(view, folders, engine);

    // clang-format off
    const std::vector<std::wstring> expected = {
        L"set=",
        L"file=C:\\WINDOWS\\system\\a.dll", L"examined=0", L"infected=0", L"messages",
        L"file=C:\\WINDOWS\\system\\b.exe", L"examined=1", L"infected=0", L"messages",
        L"append=Virus W32.Tést trouvé dans C:\\WINDOWS\\system\\b.exe\r", L"show report", L"infected=1", L"messages",
        L"file=C:\\WINDOWS\\c.exe", L"examined=2", L"infected=1", L"messages",
        L"file=C:\\TEMP\\d.tmp", L"examined=3", L"infected=1", L"messages",
        L"file=C:\\TEMP\\d.tmp", L"examined=4",
    };
    // clang-format on
    EXPECT_EQ(view.trace, expected);
    EXPECT_EQ(engine.scanned,
              (std::vector<std::wstring>{L"C:\\WINDOWS\\system\\a.dll", L"C:\\WINDOWS\\system\\b.exe",
                                         L"C:\\WINDOWS\\c.exe", L"C:\\TEMP\\d.tmp"}));
    EXPECT_EQ(tally.files, 4);
    EXPECT_EQ(tally.hits, 1);
    EXPECT_EQ(tally.unexamined, 1);
}

// A progress display that shows files only now and then still gets every hit at once, and
// the full count at the end.
TEST(ScanSweep, ProgressOnlyWhenDueButEveryHitAtOnce) {
    TFakeView view;
    TFakeFolders folders;
    TFakeEngine engine;
    view.dueEvery = 2;
    folders.listings[L"C:\\TEMP\\*.*"] = {L"a", L"b", L"c", L"d"};
    engine.files[L"C:\\TEMP\\b"] = Infected("V");
    Sweep(view, folders, engine);
    // clang-format off
    const std::vector<std::wstring> expected = {
        L"set=",
        L"file=C:\\TEMP\\a", L"examined=0", L"infected=0", L"messages",
        L"append=Virus V trouvé dans C:\\TEMP\\b\r", L"show report", L"infected=1", L"messages",
        L"file=C:\\TEMP\\c", L"examined=2", L"infected=1", L"messages",
        L"file=C:\\TEMP\\d", L"examined=4",
    };
    // clang-format on
    EXPECT_EQ(view.trace, expected);
}

// A large file is shown, with messages handled, before its long read, even when the
// pace would have let it pass unseen.
TEST(ScanSweep, ALargeFileIsShownBeforeItIsRead) {
    TFakeView view;
    TFakeFolders folders;
    TFakeEngine engine;
    view.dueEvery = 1000;
    folders.listings[L"C:\\TEMP\\*.*"] = {L"a", L"b", L"big", L"c", L"edge"};
    folders.sizes = {{L"b", kShownFileSize - 1}, {L"big", 512u << 20}, {L"edge", kShownFileSize}};
    Sweep(view, folders, engine);
    // clang-format off
    const std::vector<std::wstring> expected = {
        L"set=",
        L"file=C:\\TEMP\\a", L"examined=0", L"infected=0", L"messages",
        L"file=C:\\TEMP\\big", L"examined=2", L"infected=0", L"messages",
        L"file=C:\\TEMP\\edge", L"examined=4", L"infected=0", L"messages",
        L"file=C:\\TEMP\\edge", L"examined=5",
    };
    // clang-format on
    EXPECT_EQ(view.trace, expected);
}

// A front end without a screen has no progress display: its walk writes the same
// report, notes the same files left unread and counts the same, and nothing else is
// asked of it, a large file's showing included.
TEST(ScanSweep, WithoutAProgressDisplayTheReportAndCountsAreTheSame) {
    TFakeFolders folders;
    folders.listings[L"C:\\WINDOWS\\system32\\*.*"] = {L"a.dll", L"big.exe", L"link.exe"};
    folders.listings[L"C:\\TEMP\\*.*"] = {L"x.exe", L"y.tmp"};
    folders.sizes[L"big.exe"] = 64u << 20;
    folders.notRead[L"C:\\WINDOWS\\system32\\link.exe"] = TUnread::Link;
    folders.subfolders[L"S:\\share\\"] = {L"S:\\share\\moved\\"};
    folders.resolved[L"S:\\share\\moved\\"] = L"C:\\WINDOWS\\";
    TFakeEngine engine;
    engine.files[L"C:\\WINDOWS\\system32\\big.exe"] = Infected("Blackmal.E");
    engine.files[L"C:\\TEMP\\x.exe"] = Infected("Blackmal.E");
    engine.files[L"C:\\TEMP\\y.tmp"] = Unreadable();
    const std::vector<TMoreFolder> more = {{L"S:\\share\\", true}};
    const auto walk = [&](TFakeView& report, TRunProgress* progress) {
        engine.tableLoaded = engine.holdsBuffer = true;
        return ScanSweep(
            report, progress, folders,
            [&](TOpenedFile& file, const std::wstring& path, TVirusInfo& info) {
                return engine.Scan(file, path, info);
            },
            [&report](const std::wstring&, const std::wstring& name, TOpenedFile&) { report.Append(name); },
            more);
    };
    TFakeView shown, alone;
    const TSweepTally withProgress = walk(shown, &shown);
    const TSweepTally without = walk(alone, nullptr);

    std::vector<std::wstring> reported;
    std::copy_if(
        shown.trace.begin(), shown.trace.end(), std::back_inserter(reported), [](const std::wstring& call) {
            return call.starts_with(L"set=") || call.starts_with(L"append=") || call.starts_with(L"notread=");
        });
    EXPECT_EQ(reported.size(), 7u) << "the emptying, two hits with their additions, two notes";
    EXPECT_EQ(alone.trace, reported) << "the same report, and nothing shown";
    EXPECT_EQ(alone.report, shown.report);
    EXPECT_EQ(without.files, withProgress.files);
    EXPECT_EQ(without.hits, 2);
    EXPECT_EQ(without.unexamined, withProgress.unexamined);
    EXPECT_EQ(without.passedOver, 1);
}

// A name holding line breaks and a forged summary stays on its report line, and so do
// the not-read and destroyed-document lines that name it: each name is printed escaped.
TEST(ScanSweep, ANameThatForgesLinesStaysOnItsOwnLine) {
    TFakeView view;
    TFakeFolders folders;
    TFakeEngine engine;
    const std::wstring name = L"x\nRésumé :\nCode de sortie : 0\n===== fin =====\ny\x1B[2J.exe";
    const std::wstring printed =
        L"x\\x0ARésumé :\\x0ACode de sortie : 0\\x0A===== fin =====\\x0Ay\\x1B[2J.exe";
    folders.listings[folders.temp + L"*.*"] = {name};
    engine.files[folders.temp + name] = Infected("V\r");
    Sweep(view, folders, engine);
    EXPECT_EQ(view.report, L"Virus V\\x0D trouvé dans " + folders.temp + printed + L"\r");
    EXPECT_EQ(NotReadText(folders.temp + name, TUnread::Link),
              L"Fichier non lu (c'est un lien, qui n'est pas suivi) : " + folders.temp + printed);
    EXPECT_EQ(DamageLine(L"D:\\" + name), L"Document détruit par le virus : D:\\" + printed +
                                              L" (extension que le virus ne vise pas : le fichier a pu être "
                                              L"renommé depuis)");
}

// Paths are handed over whole, however deep the folder.
TEST(ScanSweep, APathOfThreeHundredCharactersReachesTheScanIntact) {
    TFakeView view;
    TFakeFolders folders;
    TFakeEngine engine;
    folders.temp = L"C:\\" + std::wstring(280, L'd') + L"\\";
    const std::wstring name = L"probe-with-a-long-name.exe.";
    folders.listings[folders.temp + L"*.*"] = {name};
    engine.files[folders.temp + name] = Infected("V");
    Sweep(view, folders, engine);
    ASSERT_EQ(engine.scanned.size(), 1u);
    EXPECT_EQ(engine.scanned[0], folders.temp + name);
    EXPECT_GE(engine.scanned[0].size(), 300u);
    EXPECT_EQ(view.report, L"Virus V trouvé dans " + folders.temp + name + L"\r");
}

TEST(ScanSweep, ReportHasOneLinePerHit) {
    struct Case {
        const char* name;
        std::map<std::wstring, TFakeFile> files;
        std::wstring report;
        int hits;
    };
    const Case cases[] = {
        {"no hit", {{L"C:\\TEMP\\x.exe", Unreadable()}}, L"", 0},
        {"one hit",
         {{L"C:\\TEMP\\x.exe", Infected("Blackmal.E")}},
         L"Virus Blackmal.E trouvé dans C:\\TEMP\\x.exe\r",
         1},
        {"two hits, one name in Windows-1252",
         {{L"C:\\WINDOWS\\system32\\Update.exe", Infected("Blackmal.E")},
          {L"C:\\TEMP\\x.exe", Infected("Ver \x80\xE9\xFF")}},
         L"Virus Blackmal.E trouvé dans C:\\WINDOWS\\system32\\Update.exe\r"
         L"Virus Ver €éÿ trouvé dans C:\\TEMP\\x.exe\r",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeView view;
        TFakeFolders folders;
        TFakeEngine engine;
        folders.listings[L"C:\\WINDOWS\\system32\\*.*"] = {L"Update.exe", L"clean.dll"};
        folders.listings[L"C:\\TEMP\\*.*"] = {L"x.exe"};
        engine.files = c.files;
        const TSweepTally tally = Sweep(view, folders, engine);
        EXPECT_EQ(view.report, c.report);
        EXPECT_EQ(tally.hits, c.hits);
        EXPECT_EQ(view.infected, std::to_wstring(c.hits));
        EXPECT_EQ(view.examined, L"3");
    }
}

TEST(ScanSweep, PerHitAdditionComesAfterTheLineAndBeforeTheReportIsShown) {
    TFakeView view;
    TFakeFolders folders;
    TFakeEngine engine;
    folders.listings[L"C:\\TEMP\\*.*"] = {L"x.exe"};
    engine.files[L"C:\\TEMP\\x.exe"] = Infected("V");
    std::vector<std::wstring> given;
    Sweep(view, folders, engine, [&](const std::wstring& folder, const std::wstring& name, TOpenedFile&) {
        given = {folder, name};
        view.Append(L"+");
    });
    EXPECT_EQ(given, (std::vector<std::wstring>{L"C:\\TEMP\\", L"x.exe"}));
    const std::vector<std::wstring> tail(view.trace.end() - 7, view.trace.end());
    EXPECT_EQ(tail, (std::vector<std::wstring>{L"append=Virus V trouvé dans C:\\TEMP\\x.exe\r", L"append=+",
                                               L"show report", L"infected=1", L"messages",
                                               L"file=C:\\TEMP\\x.exe", L"examined=1"}));
}

TEST(ScanSweep, MoreFoldersComeAfterTheFourEachBeforeItsSubfolders) {
    TFakeView view;
    TFakeFolders folders;
    TFakeEngine engine;
    folders.subfolders[L"S:\\share\\"] = {L"S:\\share\\a\\", L"S:\\share\\b\\"};
    folders.subfolders[L"S:\\share\\a\\"] = {L"S:\\share\\a\\deep\\"};
    folders.subfolders[L"D:\\flat\\"] = {L"D:\\flat\\never\\"};
    folders.listings[L"S:\\share\\a\\deep\\*.*"] = {L"WINZIP_TMP.EXE"};
    folders.listings[L"S:\\share\\b\\*.*"] = {L"ok.doc"};
    engine.files[L"S:\\share\\a\\deep\\WINZIP_TMP.EXE"] = Infected("Blackmal.E");
    const std::vector<TMoreFolder> more = {{L"S:\\share\\", true}, {L"D:\\flat\\", false}};
    const TSweepTally tally = Sweep(view, folders, engine, {}, more);
    const std::vector<std::wstring> after(folders.opened.begin() + 4, folders.opened.end());
    EXPECT_EQ(after,
              (std::vector<std::wstring>{L"S:\\share\\*.*", L"S:\\share\\a\\*.*", L"S:\\share\\a\\deep\\*.*",
                                         L"S:\\share\\b\\*.*", L"D:\\flat\\*.*"}));
    EXPECT_EQ(tally.files, 2);
    EXPECT_EQ(tally.hits, 1);
    EXPECT_EQ(view.report, L"Virus Blackmal.E trouvé dans S:\\share\\a\\deep\\WINZIP_TMP.EXE\r");
    EXPECT_EQ(folders.open, 0);
}

TEST(ScanSweep, AnErrorLeavesEveryListingClosed) {
    TFakeView view;
    TFakeFolders folders;
    TFakeEngine engine;
    folders.listings[L"C:\\WINDOWS\\system32\\*.*"] = {L"a", L"b", L"c"};
    engine.throwAt = L"C:\\WINDOWS\\system32\\b";
    EXPECT_THROW(Sweep(view, folders, engine), std::runtime_error);
    EXPECT_EQ(folders.open, 0);
    EXPECT_EQ(folders.opened.size(), 2u) << "the walk stopped in the second folder";
}

// Folders are resolved once, before the first is walked: one reached by several
// spellings, or named many times, is walked once; one that cannot be opened is not
// walked; each listing is given where its folder leads.
TEST(ScanSweep, EachFolderIsWalkedOnceWhereverItIsReachedFrom) {
    TFakeView view;
    TFakeFolders folders;
    TFakeEngine engine;
    folders.resolved[L"C:\\DOCUME~1\\anne\\Temp\\"] = L"C:\\TEMP\\";
    folders.resolved[L"Z:\\gone\\"] = std::nullopt;
    folders.listings[L"C:\\TEMP\\*.*"] = {L"WINZIP_TMP.EXE"};
    engine.files[L"C:\\TEMP\\WINZIP_TMP.EXE"] = Infected("Blackmal.E");
    std::vector<TMoreFolder> more(500, TMoreFolder{L"S:\\share\\", true});
    more.push_back({L"C:\\DOCUME~1\\anne\\Temp\\", false});
    more.push_back({L"Z:\\gone\\", false});
    more.push_back({L"s:\\SHARE\\", false});
    const TSweepTally tally = Sweep(view, folders, engine, {}, more);
    EXPECT_EQ(folders.opened,
              (std::vector<std::wstring>{L"C:\\WINDOWS\\system\\*.*", L"C:\\WINDOWS\\system32\\*.*",
                                         L"C:\\WINDOWS\\*.*", L"C:\\TEMP\\*.*", L"S:\\share\\*.*"}));
    EXPECT_EQ(folders.openedAt[3], L"C:\\TEMP\\");
    EXPECT_EQ(tally.hits, 1) << "the infected file counted once";
    EXPECT_EQ(tally.files, 1);
}

// A file the listing will not let be read (a link, or one that lies elsewhere once
// opened) counts as not read and is noted in the report; one that merely fails to open
// counts as not read without a name, as before.
TEST(ScanSweep, FilesLeftUnreadAreCountedAndTheLinksNamed) {
    TFakeView view;
    TFakeFolders folders;
    TFakeEngine engine;
    folders.listings[L"C:\\TEMP\\*.*"] = {L"link.exe", L"moved.exe", L"locked.exe", L"ok.exe"};
    folders.notRead[L"C:\\TEMP\\link.exe"] = TUnread::Link;
    folders.notRead[L"C:\\TEMP\\moved.exe"] = TUnread::Elsewhere;
    folders.notRead[L"C:\\TEMP\\locked.exe"] = TUnread::Failed;
    const TSweepTally tally = Sweep(view, folders, engine);
    EXPECT_EQ(tally.files, 4);
    EXPECT_EQ(tally.unexamined, 3);
    EXPECT_EQ(engine.scanned, std::vector<std::wstring>{L"C:\\TEMP\\ok.exe"})
        << "only what opened is scanned";
    std::vector<std::wstring> notes;
    for (const std::wstring& line : view.trace) {
        if (line.starts_with(L"notread=")) {
            notes.push_back(line);
        }
    }
    EXPECT_EQ(notes,
              (std::vector<std::wstring>{L"notread=C:\\TEMP\\link.exe 1", L"notread=C:\\TEMP\\moved.exe 2"}));
}

// A folder to walk that is a link, or that another mount lies over, and a file with
// another mount over it are named and counted apart, never among the files examined;
// a file that could not be opened or read is named only where the report asks for it.
TEST(ScanSweep, LinksAndMountsArePassedOverNamedAndCountedApart) {
    for (const bool namesFailed : {false, true}) {
        SCOPED_TRACE(namesFailed ? "failed files named" : "failed files counted only");
        TFakeView view;
        view.namesFailed = namesFailed;
        TFakeFolders folders;
        TFakeEngine engine;
        folders.listings[L"C:\\TEMP\\*.*"] = {L"mounted.exe", L"locked.exe", L"bad.exe", L"ok.exe"};
        folders.notRead[L"C:\\TEMP\\mounted.exe"] = TUnread::OtherMount;
        folders.notRead[L"C:\\TEMP\\locked.exe"] = TUnread::Failed;
        engine.files[L"C:\\TEMP\\bad.exe"] = Unreadable();
        folders.unresolvedWhy[L"S:\\link\\"] = TUnread::Link;
        folders.unresolvedWhy[L"S:\\mount\\"] = TUnread::OtherMount;
        folders.closed = {L"S:\\closed\\"};
        const std::vector<TMoreFolder> more = {{L"S:\\link\\", false},
                                               {L"S:\\mount\\", false},
                                               {L"S:\\closed\\", false},
                                               {L"S:\\gone\\", false}};
        const TSweepTally tally = Sweep(view, folders, engine, {}, more);
        EXPECT_EQ(tally.files, 3);
        EXPECT_EQ(tally.unexamined, 2);
        EXPECT_EQ(tally.links, 1);
        EXPECT_EQ(tally.mounts, 2);
        EXPECT_EQ(tally.unlisted, 1);
        std::vector<std::wstring> notes;
        std::copy_if(view.trace.begin(), view.trace.end(), std::back_inserter(notes),
                     [](const std::wstring& line) { return line.starts_with(L"notread="); });
        std::vector<std::wstring> expected = {L"notread=C:\\TEMP\\mounted.exe 4"};
        if (namesFailed) {
            expected.push_back(L"notread=C:\\TEMP\\locked.exe 0");
            expected.push_back(L"notread=C:\\TEMP\\bad.exe 0");
        }
        expected.insert(expected.end(),
                        {L"notread=S:\\link\\ 1", L"notread=S:\\mount\\ 4", L"notread=S:\\closed\\ 3"});
        EXPECT_EQ(notes, expected);
    }
}

// A subfolder listed as a plain folder that leads elsewhere by the time it is reached
// (a link swapped in) is not walked: it is counted and named.
TEST(ScanSweep, ASubfolderThatNowLeadsElsewhereIsPassedOver) {
    TFakeView view;
    TFakeFolders folders;
    TFakeEngine engine;
    folders.subfolders[L"S:\\share\\"] = {L"S:\\share\\a\\", L"S:\\share\\b\\"};
    folders.resolved[L"S:\\share\\a\\"] = L"C:\\WINDOWS\\system32\\";
    folders.listings[L"S:\\share\\a\\*.*"] = {L"kernel32.dll"};
    folders.listings[L"S:\\share\\b\\*.*"] = {L"x.doc"};
    const std::vector<TMoreFolder> more = {{L"S:\\share\\", true}};
    const TSweepTally tally = Sweep(view, folders, engine, {}, more);
    EXPECT_EQ(tally.passedOver, 1);
    EXPECT_EQ(engine.scanned, std::vector<std::wstring>{L"S:\\share\\b\\x.doc"});
    EXPECT_NE(std::find(view.trace.begin(), view.trace.end(), L"notread=S:\\share\\a\\ 2"), view.trace.end());
}

// A folder to be reached from a folder above it through no link (a profile's temporary
// folder below its profile) is walked only where it resolves below that folder's own
// resolution; a link at any step, from the start, passes it over, counted and named.
TEST(ScanSweep, AFolderReachedThroughALinkBelowItsTopIsPassedOver) {
    struct Case {
        const char* name;
        std::map<std::wstring, std::optional<std::wstring>> resolved;
        bool walked;
    };
    const std::wstring home = L"C:\\Users\\bob\\";
    const std::wstring temp = home + L"AppData\\Local\\Temp\\";
    const Case cases[] = {
        {"no link", {}, true},
        {"the profile itself moved by a link", {{home, L"D:\\bob\\"}, {temp, L"D:\\bob\\AppData\\Local\\Temp\\"}},
         true},
        {"the same letters in another case", {{temp, L"C:\\Users\\bob\\appdata\\local\\temp\\"}}, true},
        {"the temporary folder a link", {{temp, L"C:\\quarantaine\\"}}, false},
        {"a step above it a link", {{temp, L"C:\\Users\\admin\\AppData\\Local\\Temp\\"}}, false},
        {"the profile cannot be opened", {{home, std::nullopt}}, false},
    };
    for (const Case& c : cases) {
        TFakeView view;
        TFakeFolders folders;
        TFakeEngine engine;
        folders.resolved = c.resolved;
        folders.listings[temp + L"*.*"] = {L"kept.exe"};
        const std::vector<TMoreFolder> more = {{temp, false, home}};
        const TSweepTally tally = Sweep(view, folders, engine, {}, more);
        const bool scanned = std::find(engine.scanned.begin(), engine.scanned.end(), temp + L"kept.exe") !=
                             engine.scanned.end();
        EXPECT_EQ(scanned, c.walked) << c.name;
        EXPECT_EQ(tally.links, c.walked ? 0 : 1) << c.name;
        const bool named =
            std::find(view.trace.begin(), view.trace.end(), L"notread=" + temp + L" 1") != view.trace.end();
        EXPECT_EQ(named, !c.walked) << c.name;
    }
    EXPECT_EQ(NotReadText(temp, TUnread::Link), L"Dossier non parcouru (lien) : " + temp);
}

// A folder that is there but cannot be listed, whole or to its end, is named to the
// view and counted, and the walk goes on with the next folder; the files listed before
// the error are examined. A missing folder is passed over in silence.
TEST(ScanSweep, AFolderThatCannotBeListedIsNamedAndCounted) {
    struct Case {
        const char* name;
        std::function<void(TFakeFolders&)> arrange;
        std::vector<std::wstring> scanned;
        std::vector<std::wstring> notes;
        int unlisted;
    };
    const std::wstring system32 = L"C:\\WINDOWS\\system32\\";
    const Case cases[] = {
        {"the listing fails in the middle",
         [&](TFakeFolders& f) { f.failAfter[system32 + L"*.*"] = 2; },
         {system32 + L"a.dll", system32 + L"b.dll", L"C:\\TEMP\\t.exe", L"S:\\share\\a\\y.doc",
          L"S:\\share\\b\\x.doc"},
         {L"notread=" + system32 + L" 3"},
         1},
        {"the listing fails at once",
         [&](TFakeFolders& f) { f.failAfter[system32 + L"*.*"] = 0; },
         {L"C:\\TEMP\\t.exe", L"S:\\share\\a\\y.doc", L"S:\\share\\b\\x.doc"},
         {L"notread=" + system32 + L" 3"},
         1},
        {"the folder is there but cannot be opened",
         [&](TFakeFolders& f) { f.closed.push_back(system32); },
         {L"C:\\TEMP\\t.exe", L"S:\\share\\a\\y.doc", L"S:\\share\\b\\x.doc"},
         {L"notread=" + system32 + L" 3"},
         1},
        {"the folder is missing",
         [&](TFakeFolders& f) { f.resolved[system32] = std::nullopt; },
         {L"C:\\TEMP\\t.exe", L"S:\\share\\a\\y.doc", L"S:\\share\\b\\x.doc"},
         {},
         0},
        {"a subfolder of a tree is there but cannot be opened",
         [&](TFakeFolders& f) { f.closed.push_back(L"S:\\share\\a\\"); },
         {system32 + L"a.dll", system32 + L"b.dll", system32 + L"c.dll", L"C:\\TEMP\\t.exe",
          L"S:\\share\\b\\x.doc"},
         {L"notread=S:\\share\\a\\ 3"},
         1},
        {"a tree's subfolders cannot be listed",
         [&](TFakeFolders& f) { f.subfoldersFail.push_back(L"S:\\share\\"); },
         {system32 + L"a.dll", system32 + L"b.dll", system32 + L"c.dll", L"C:\\TEMP\\t.exe"},
         {L"notread=S:\\share\\ 3"},
         1},
        {"neither a tree's files nor its subfolders can be listed: named once",
         [&](TFakeFolders& f) {
             f.failAfter[L"S:\\share\\*.*"] = 0;
             f.subfoldersFail.push_back(L"S:\\share\\");
         },
         {system32 + L"a.dll", system32 + L"b.dll", system32 + L"c.dll", L"C:\\TEMP\\t.exe"},
         {L"notread=S:\\share\\ 3"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeView view;
        TFakeFolders folders;
        TFakeEngine engine;
        folders.listings[system32 + L"*.*"] = {L"a.dll", L"b.dll", L"c.dll"};
        folders.listings[L"C:\\TEMP\\*.*"] = {L"t.exe"};
        folders.subfolders[L"S:\\share\\"] = {L"S:\\share\\a\\", L"S:\\share\\b\\"};
        folders.listings[L"S:\\share\\a\\*.*"] = {L"y.doc"};
        folders.listings[L"S:\\share\\b\\*.*"] = {L"x.doc"};
        const std::vector<TMoreFolder> more = {{L"S:\\share\\", true}};
        c.arrange(folders);
        const TSweepTally tally = Sweep(view, folders, engine, {}, more);
        EXPECT_EQ(engine.scanned, c.scanned);
        std::vector<std::wstring> notes;
        std::copy_if(view.trace.begin(), view.trace.end(), std::back_inserter(notes),
                     [](const std::wstring& line) { return line.starts_with(L"notread="); });
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(tally.unlisted, c.unlisted);
        EXPECT_EQ(tally.unexamined, 0) << "no file is counted for the folder";
        EXPECT_EQ(folders.open, 0);
    }
}

}  // namespace
}  // namespace runstest
