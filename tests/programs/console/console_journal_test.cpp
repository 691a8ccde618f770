#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console_journal.h"
#include "console_text.h"
#include "fleet_table.h"

namespace {

TConsoleTally Tally(int hits, int erased, int unread) {
    TConsoleTally tally;
    tally.signaturesLoaded = true;
    tally.sweep = {hits + unread + 10, hits, unread};
    tally.erased = erased;
    tally.valuesRemoved = erased;
    return tally;
}

std::wstring Block(const std::wstring& machine, const std::wstring& date, int hits, int erased, int unread,
                   int code) {
    const TJournalHead head{machine, L"AUTORITE NT\\Système", date, L"1.0.0", std::wstring(64, L'a'), true};
    return JournalBlock(head, L"Virus Blackmal.E trouvé dans C:\\WINDOWS\\system32\\scanregw.exe\r", true,
                        Tally(hits, erased, unread), code);
}

// The journal takes the run's lines as the run makes them, whatever else the console
// shows around them: the progress, the title, the summary.
TEST(Journal, TakesTheRunsLinesAndNothingElseTheConsoleShows) {
    std::FILE* screenFile = std::tmpfile();
    ASSERT_NE(screenFile, nullptr);
    TConsoleText screen(screenFile);
    screen.Write(L"Brindlecove Scourwell - détection\n");
    TRunLines run(screen);
    EXPECT_FALSE(run.LineOpen());
    run.Write(L"Virus V trouvé dans C:\\x.exe\r");
    run.Show(L"... 10 dossiers parcourus\n");
    run.Write(L"( fichier contaminé supprimé ");
    EXPECT_TRUE(run.LineOpen());
    run.Write(L"\n");
    EXPECT_FALSE(run.LineOpen());
    screen.Write(L"Résumé :\n");
    EXPECT_EQ(run.ForJournal(), L"Virus V trouvé dans C:\\x.exe\r\n( fichier contaminé supprimé \r\n");
    std::rewind(screenFile);
    std::string shown(4096, '\0');
    shown.resize(std::fread(shown.data(), 1, shown.size(), screenFile));
    std::fclose(screenFile);
    EXPECT_NE(shown.find("... 10 dossiers parcourus\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("R\xC3\xA9sum\xC3\xA9 :\r\n"), std::string::npos) << shown;
}

TEST(Journal, ABlockIsReadBackWithItsCounts) {
    const std::wstring block = Block(L"PC-COMPTA", L"2026-12-15 08:01:02", 3, 2, 1, 3);
    EXPECT_NE(block.find(L"Compte : AUTORITE NT\\Système\r\n"), std::wstring::npos);
    EXPECT_NE(block.find(L"Code de sortie : 3 (il reste au moins un fichier infecté)\r\n"),
              std::wstring::npos);
    EXPECT_EQ(block.find(L"\n\n"), std::wstring::npos) << "every break is CR LF";
    const std::vector<TJournalRun> runs = ReadJournal(block);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].machine, L"PC-COMPTA");
    EXPECT_EQ(runs[0].date, L"2026-12-15 08:01:02");
    EXPECT_EQ(runs[0].found, 3);
    EXPECT_EQ(runs[0].removed, 2);
    EXPECT_EQ(runs[0].remaining, 1);
    EXPECT_EQ(runs[0].unread, 1);
    EXPECT_EQ(runs[0].exitCode, 3);
}

// A restore is journaled, but it is no run: a machine's line of the table keeps its last run.
TEST(Journal, ARestoresBlockIsReadAsNoRun) {
    const TJournalHead head{L"PC-COMPTA", L"AUTORITE NT\\Système", L"2026-12-16 09:00:00", L"1.0.0", L"",
                            false};
    const std::wstring restore =
        RestoreJournalBlock(head, L"Fichier remis en place : C:\\WINDOWS\\system32\\x.exe\r\n", 0);
    EXPECT_NE(restore.find(L"Mode : restauration\r\n"), std::wstring::npos) << restore;
    EXPECT_NE(restore.find(L"Code de sortie : 0 ("), std::wstring::npos) << restore;
    EXPECT_EQ(restore.find(L"Signatures"), std::wstring::npos) << restore;
    const std::vector<TJournalRun> runs =
        ReadJournal(Block(L"PC-COMPTA", L"2026-12-15 08:01:02", 3, 3, 0, 1) + restore);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].date, L"2026-12-15 08:01:02");
}

// The documents destroyed are in the summary, and so in the table, only when the run
// looked for them: a run without /degats has no count, not a count of 0.
TEST(Journal, TheDestroyedDocumentsAreReadBackWhenTheRunLookedForThem) {
    const TJournalHead head{L"PC-COMPTA", L"PC-COMPTA\\jean",     L"2026-12-15 08:01:02",
                            L"1.0.0",     std::wstring(64, L'a'), false};
    TConsoleTally tally = Tally(0, 0, 0);
    const std::vector<TJournalRun> without = ReadJournal(JournalBlock(head, L"", false, tally, 0));
    tally.damage = TDamageTally{.folders = 120, .destroyed = 4, .unlisted = 2};
    const std::wstring block = JournalBlock(head, L"", false, tally, 0);
    EXPECT_NE(block.find(L"Documents détruits par le virus : 4\r\n"), std::wstring::npos) << block;
    EXPECT_NE(block.find(L"Dossiers non parcourus (documents détruits) : 2\r\n"), std::wstring::npos);
    const std::vector<TJournalRun> with = ReadJournal(block);
    ASSERT_EQ(without.size(), 1u);
    ASSERT_EQ(with.size(), 1u);
    EXPECT_EQ(without[0].destroyed, std::nullopt);
    EXPECT_EQ(with[0].destroyed, 4);
    EXPECT_EQ(with[0].exitCode, 0) << "the exit code is the run's";
}

TEST(Journal, ACutBlockIsLeftOutAndTheOthersStay) {
    const std::wstring first = Block(L"PC1", L"2026-12-15 08:00:00", 0, 0, 0, 0);
    const std::wstring second = Block(L"PC2", L"2026-12-15 08:00:01", 1, 1, 0, 1);
    const std::wstring cut = second.substr(0, second.size() / 2);
    const std::vector<TJournalRun> runs = ReadJournal(cut + first + second);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].machine, L"PC1");
    EXPECT_EQ(runs[1].machine, L"PC2");
    EXPECT_TRUE(ReadJournal(L"texte sans bloc\r\n").empty());
}

// A run whose block was glued to a fragment that did not end in a line break (a block
// cut short by a full disk) is still read, and the fragment counts for nobody.
TEST(Journal, AStartMarkerInsideALineStartsABlock) {
    const std::wstring first = Block(L"PC1", L"2026-12-15 08:00:00", 0, 0, 0, 0);
    const std::wstring second = Block(L"PC2", L"2026-12-15 08:00:01", 1, 1, 0, 1);
    const std::wstring cut = second.substr(0, second.find(L"trouvé dans C:\\WINDOWS") + 10);
    const std::vector<TJournalRun> runs =
        ReadJournal(first + cut + Block(L"PC1", L"2026-12-16 09:00:00", 2, 2, 0, 1));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].machine, L"PC1");
    EXPECT_EQ(runs[1].date, L"2026-12-16 09:00:00");
    EXPECT_EQ(runs[1].found, 2);
}

// An infected file named after the block marker, so that its report line would start a
// block of its own and the run would vanish from the table: its line is written without
// the marker, and the block reads back whole.
TEST(Journal, AFileNamedAfterTheMarkerCannotSplitABlock) {
    const TJournalHead head{L"PC1", L"X\\Y", L"2026-12-15 08:00:00", L"1.0.0", std::wstring(64, L'a'), true};
    const std::wstring block =
        JournalBlock(head, L"Virus Blackmal.E trouvé dans C:\\Temp\\===== Brindlecove Scourwell =====.exe\r",
                     true, Tally(1, 1, 0), 1);
    const std::vector<TJournalRun> runs = ReadJournal(block);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].found, 1);
    EXPECT_EQ(runs[0].exitCode, 1);
}

// A count or a date that does not read as one makes the block unreadable, never a
// smaller number or another day.
TEST(Journal, AFieldThatDoesNotReadSpoilsTheBlock) {
    struct Case {
        const char* name;
        std::wstring from, to;
    };
    const Case cases[] = {
        {"a count past 32 bits", L"Fichiers infectés trouvés : 3\r",
         L"Fichiers infectés trouvés : 4294967299\r"},
        {"a huge count", L"Fichiers infectés trouvés : 3\r", L"Fichiers infectés trouvés : 2147483648\r"},
        {"a count with a sign", L"Fichiers infectés restants : 1\r", L"Fichiers infectés restants : -1\r"},
        {"a count with letters", L"Fichiers non lus : 1\r", L"Fichiers non lus : 1a\r"},
        {"an empty count", L"Fichiers non lus : 1\r", L"Fichiers non lus : \r"},
        {"a count of destroyed documents with letters", L"Fichiers non lus : 1\r\n",
         L"Fichiers non lus : 1\r\nDocuments détruits par le virus : 2x\r\n"},
        {"an exit code past 15", L"Code de sortie : 3 (", L"Code de sortie : 19 ("},
        {"a month 13", L"Date : 2026-12-15", L"Date : 2026-13-15"},
        {"February 30th", L"Date : 2026-12-15", L"Date : 2026-02-30"},
        {"an hour 24", L"08:01:02", L"24:01:02"},
        {"a date in another form", L"Date : 2026-12-15 08:01:02", L"Date : 15/12/2026 08:01:02"},
        {"a machine name longer than any computer name printed", L"Machine : PC-COMPTA",
         L"Machine : " + std::wstring(257, L'X')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring block = Block(L"PC-COMPTA", L"2026-12-15 08:01:02", 3, 2, 1, 3);
        const std::size_t at = block.find(c.from);
        ASSERT_NE(at, std::wstring::npos);
        block.replace(at, c.from.size(), c.to);
        EXPECT_TRUE(ReadJournal(block).empty());
    }
}

TJournalRun RunOf(const std::wstring& machine, const std::wstring& date, int found, int removed,
                  int remaining, int unread, int code, const std::wstring& file) {
    return {machine, date,        JournalDateSeconds(date).value(), found, removed, remaining, unread, code,
            file,    std::nullopt};
}

// The table as /bilan: prints it.
std::wstring TableText(const TFleetTable& table, std::int64_t now) {
    std::wstring text;
    table.Write(now, [&text](std::wstring_view line) { text += line; });
    return text;
}

TEST(FleetTable, KeepsEachMachinesLastRunByDate) {
    TFleetTable table;
    TJournalRun looked = RunOf(L"PC2", L"2026-12-15 10:00:00", 0, 0, 0, 0, 0, L"PC2.log");
    looked.destroyed = 7;
    // Each file's runs one after another, as /bilan: reads them.
    for (TJournalRun run : {
             RunOf(L"PC2", L"2026-12-15 09:00:00", 1, 0, 1, 0, 3, L"PC2.log"),
             looked,
             RunOf(L"pc1", L"2026-12-14 18:00:00", 2, 2, 0, 0, 1, L"PC1.log"),
             RunOf(L"PC1", L"2026-12-13 07:00:00", 0, 0, 0, 0, 0, L"PC1.log"),
             RunOf(L"Poste \"A\"; étage 2", L"2026-12-15 11:00:00", 0, 0, 0, 2, 2,
                   L"Poste \"A\"; étage 2.log"),
         }) {
        table.Add(run);
    }
    EXPECT_EQ(
        TableText(table, JournalDateSeconds(L"2026-12-16 08:00:00").value()),
        L"machine;date;trouvés;supprimés;restants;non lus;documents détruits;code;journal;remarques\r\n"
        L"pc1;2026-12-14 18:00:00;2;2;0;0;;1;PC1.log;\r\n"
        L"PC2;2026-12-15 10:00:00;0;0;0;0;7;0;PC2.log;\r\n"
        L"\"Poste \"\"A\"\"; étage 2\";2026-12-15 11:00:00;0;0;0;2;;2;\"Poste \"\"A\"\"; étage 2.log\";\r\n");
}

// A day is a day even across a month: the 31st before the 1st, never as text.
TEST(FleetTable, DatesCompareAsDates) {
    EXPECT_LT(JournalDateSeconds(L"2026-01-31 23:59:59").value(),
              JournalDateSeconds(L"2026-02-01 00:00:00").value());
    EXPECT_EQ(JournalDateSeconds(L"2024-03-01 00:00:00").value() -
                  JournalDateSeconds(L"2024-02-28 00:00:00").value(),
              2 * 86400);
    EXPECT_TRUE(JournalDateSeconds(L"2024-02-29 12:00:00"));
    EXPECT_FALSE(JournalDateSeconds(L"2025-02-29 12:00:00"));
}

TEST(FleetTable, WhatASpreadsheetWouldRunIsText) {
    struct Case {
        const wchar_t* text;
        const wchar_t* field;
    };
    const Case cases[] = {
        {L"=1+1", L"'=1+1"},
        {L"+33 1 23", L"'+33 1 23"},
        {L"-2+3", L"'-2+3"},
        {L"@SUM(A1)", L"'@SUM(A1)"},
        {L"\tPC", L"'\tPC"},
        {L"\rPC", L"\"'\rPC\""},
        {L"=HYPERLINK(\"x\";\"y\")", L"\"'=HYPERLINK(\"\"x\"\";\"\"y\"\")\""},
        {L"PC-01", L"PC-01"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(TableField(c.text), c.field);
    }
}

TEST(FleetTable, ARunFromTheFutureOrFromAnotherMachinesJournalIsFlagged) {
    const std::int64_t now = JournalDateSeconds(L"2026-12-15 12:00:00").value();
    struct Case {
        const char* name;
        TJournalRun run;
        std::wstring remarks;
    };
    const Case cases[] = {
        {"its own journal, today", RunOf(L"PC1", L"2026-12-15 11:00:00", 0, 0, 0, 0, 0, L"pc1.LOG"), L""},
        {"this very second", RunOf(L"PC1", L"2026-12-15 12:00:00", 0, 0, 0, 0, 0, L"PC1.log"), L""},
        {"a second ahead", RunOf(L"PC1", L"2026-12-15 12:00:01", 0, 0, 0, 0, 0, L"PC1.log"),
         L"date postérieure à ce bilan"},
        {"more than a day ahead", RunOf(L"PC1", L"2026-12-16 12:00:01", 0, 0, 0, 0, 0, L"PC1.log"),
         L"date postérieure à ce bilan"},
        {"another machine's journal", RunOf(L"PC1", L"2026-12-15 11:00:00", 0, 0, 0, 0, 0, L"PC2.log"),
         L"machine autre que celle du nom du journal"},
        {"both", RunOf(L"PC1", L"2027-01-01 00:00:00", 0, 0, 0, 0, 0, L"commun.log"),
         L"date postérieure à ce bilan, machine autre que celle du nom du journal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFleetTable table;
        table.Add(c.run);
        const std::wstring text = TableText(table, now);
        EXPECT_TRUE(text.ends_with(L";" + c.remarks + L"\r\n")) << testing::PrintToString(text);
    }
}

// A journal is anyone's text, and its file anyone's name: each prints on the machine's one line.
TEST(FleetTable, AMachineAndAJournalNamedWithControlsPrintEscaped) {
    TFleetTable table;
    table.Add(RunOf(L"PC\x1B[2J", L"2026-12-15 11:00:00", 1, 0, 1, 0, 1, L"x\n===== fin =====\u202E.log"));
    const std::wstring text = TableText(table, JournalDateSeconds(L"2026-12-15 12:00:00").value());
    EXPECT_TRUE(
        text.ends_with(L"\r\nPC\\x1B[2J;2026-12-15 11:00:00;1;0;1;0;;1;x\\x0A===== fin "
                       L"=====\\u202E.log;machine autre que celle du nom du journal\r\n"))
        << testing::PrintToString(text);
}

// A machine is its blocks' `Machine :` line, whatever the case its name is written in,
// accented letters included: one line, in the newest run's spelling.
TEST(FleetTable, AMachineNameInAnotherCaseIsTheSameMachine) {
    const std::wstring now = L"2026-12-16 08:00:00";
    struct Case {
        const wchar_t* older;
        const wchar_t* newer;
    };
    for (const Case& c : {Case{L"PC-ÉTÉ", L"pc-été"}, Case{L"poste-œuvre", L"POSTE-ŒUVRE"},
                          Case{L"PC-ÿ-ł-ž", L"PC-Ÿ-Ł-Ž"}, Case{L"pc-compta", L"PC-COMPTA"}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.newer)));
        TFleetTable table;
        const std::wstring file = std::wstring(c.older) + L".log";
        table.Add(RunOf(c.older, L"2026-12-15 08:00:00", 1, 0, 1, 0, 3, file));
        table.Add(RunOf(c.newer, L"2026-12-15 09:00:00", 1, 1, 0, 0, 1, file));
        EXPECT_EQ(
            TableText(table, JournalDateSeconds(now).value()),
            L"machine;date;trouvés;supprimés;restants;non lus;documents détruits;code;journal;remarques\r\n" +
                std::wstring(c.newer) + L";2026-12-15 09:00:00;1;1;0;0;;1;" + file + L";\r\n");
    }
}

// A copy of a machine's journal under another name, holding a block dated ahead that
// says all is well, does not hide the code its own journal's newest run gives: the line
// is the worst of each file's newest run, and says where else the machine is, and that
// a run is dated after the table, whichever file is read first.
TEST(FleetTable, ANewerFileDoesNotHideAnotherFilesWorseCode) {
    const std::int64_t now = JournalDateSeconds(L"2026-12-15 08:30:00").value();
    const std::vector<TJournalRun> own = {
        RunOf(L"PC-COMPTA", L"2026-12-14 08:00:00", 0, 0, 0, 0, 0, L"PC-COMPTA.log"),
        RunOf(L"PC-COMPTA", L"2026-12-15 08:00:00", 2, 1, 1, 0, 3, L"PC-COMPTA.log")};
    const std::vector<TJournalRun> copy = {
        RunOf(L"PC-COMPTA", L"2026-12-15 14:00:00", 0, 0, 0, 0, 0, L"PC-COMPTA.bak")};
    for (const bool ownFirst : {true, false}) {
        SCOPED_TRACE(ownFirst ? "its own journal read first" : "the copy read first");
        TFleetTable table;
        for (const auto* file : ownFirst ? std::vector{&own, &copy} : std::vector{&copy, &own}) {
            for (const TJournalRun& run : *file) {
                table.Add(run);
            }
        }
        EXPECT_TRUE(TableText(table, now)
                        .ends_with(L"\r\nPC-COMPTA;2026-12-15 08:00:00;2;1;1;0;;3;PC-COMPTA.log;date "
                                   L"postérieure à ce bilan, machine "
                                   L"aussi dans PC-COMPTA.bak\r\n"))
            << testing::PrintToString(TableText(table, now));
    }
}

// A machine writing into another's journal, and into more files than one, is said on
// its line, with the files it is also in.
TEST(FleetTable, TheFilesAMachineIsInAreSaid) {
    TFleetTable table;
    table.Add(RunOf(L"PC-A", L"2026-12-15 08:00:00", 0, 0, 0, 0, 0, L"PC-A.log"));
    table.Add(RunOf(L"PC-A", L"2026-12-15 09:00:00", 0, 0, 0, 0, 0, L"PC-B.log"));
    table.Add(RunOf(L"PC-B", L"2026-12-15 09:30:00", 0, 0, 0, 0, 0, L"PC-B.log"));
    table.Add(RunOf(L"PC-A", L"2026-12-15 07:00:00", 0, 0, 0, 0, 0, L"vieux.txt"));
    EXPECT_EQ(
        TableText(table, JournalDateSeconds(L"2026-12-15 12:00:00").value()),
        L"machine;date;trouvés;supprimés;restants;non lus;documents détruits;code;journal;remarques\r\n"
        L"PC-A;2026-12-15 09:00:00;0;0;0;0;;0;PC-B.log;machine autre que celle du nom du journal, machine "
        L"aussi dans PC-A.log et 1 autre journal\r\n"
        L"PC-B;2026-12-15 09:30:00;0;0;0;0;;0;PC-B.log;\r\n");
}

}  // namespace
