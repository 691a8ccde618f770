/*
 * Writes journal blocks from known counts, reads them back and condenses the runs into a table.
 * Tally and Block build the input, so a test names only the counts, machine, date and code it
 * cares about. The text made by JournalBlock goes straight into ReadJournal, which ties the
 * writer's wording to what the reader looks for. SummaryTable is tested apart, on runs written by
 * hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_journal.h"

namespace {

// Counts ten clean files besides the hits and the unread ones: hits 3 and unread 1 give 14 files.
// Each erased file also counts as one removed value.
TConsoleTally Tally(int hits, int erased, int unread) {
    TConsoleTally tally;
    tally.signaturesLoaded = true;
    tally.sweep = {hits + unread + 10, hits, unread};
    tally.erased = erased;
    tally.valuesRemoved = erased;
    return tally;
}

// The exit code is passed in and not derived from the counts, so the caller has to give one that
// fits them.
std::wstring Block(const std::wstring& machine, const std::wstring& date, int hits, int erased, int unread,
                   int code) {
    const TJournalHead head{machine, L"AUTORITE NT\\Système", date, L"1.0.0", std::wstring(64, L'a'), true};
    return JournalBlock(head, L"Virus Blackmal.E trouvé dans C:\\WINDOWS\\system32\\scanregw.exe\r", true,
                        Tally(hits, erased, unread), code);
}

// Three found and two removed must read back as one remaining, a number the caller never passes.
TEST(Journal, ABlockIsReadBackWithItsCounts) {
    const std::wstring block = Block(L"PC-COMPTA", L"2026-12-15 08:01:02", 3, 2, 1, 3);
    EXPECT_NE(block.find(L"Compte : AUTORITE NT\\Système\r\n"), std::wstring::npos);
    EXPECT_NE(block.find(L"Code de sortie : 3 (il reste au moins un fichier infecté)\r\n"),
              std::wstring::npos);
    // Two bare line feeds in a row would show a blank line written without its carriage return.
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

TEST(Journal, ACutBlockIsLeftOutAndTheOthersStay) {
    const std::wstring first = Block(L"PC1", L"2026-12-15 08:00:00", 0, 0, 0, 0);
    const std::wstring second = Block(L"PC2", L"2026-12-15 08:00:01", 1, 1, 0, 1);
    // Half a block stands for a run whose writing was interrupted. It is placed before two whole
    // blocks, so the reader has to drop it and still pick up the block that follows directly.
    const std::wstring cut = second.substr(0, second.size() / 2);
    const std::vector<TJournalRun> runs = ReadJournal(cut + first + second);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].machine, L"PC1");
    EXPECT_EQ(runs[1].machine, L"PC2");
    EXPECT_TRUE(ReadJournal(L"texte sans bloc\r\n").empty());
}

TEST(Journal, TheTableKeepsEachMachinesLastRun) {
    // The fields after the date are found, removed, remaining, unread and exit code. The date
    // decides, not the position: the later PC2 run wins, but PC1 of the 13th loses to pc1 of the
    // 14th, listed before it. Those two spellings are one machine.
    std::vector<TJournalRun> runs = {
        {L"PC2", L"2026-12-15 09:00:00", 1, 0, 1, 0, 3},
        {L"pc1", L"2026-12-14 18:00:00", 2, 2, 0, 0, 1},
        {L"PC2", L"2026-12-15 10:00:00", 0, 0, 0, 0, 0},
        {L"PC1", L"2026-12-13 07:00:00", 0, 0, 0, 0, 0},
        {L"Poste \"A\", étage 2", L"2026-12-15 11:00:00", 0, 0, 0, 2, 2},
    };
    // The kept run brings its own spelling, pc1, and comes out before PC2 although PC2 leads the
    // input. A name holding a comma or quotes is put in quotes, with each inner quote doubled.
    EXPECT_EQ(SummaryTable(runs),
              L"machine,date,trouvés,supprimés,restants,non lus,code\r\n"
              L"pc1,2026-12-14 18:00:00,2,2,0,0,1\r\n"
              L"PC2,2026-12-15 10:00:00,0,0,0,0,0\r\n"
              L"\"Poste \"\"A\"\", étage 2\",2026-12-15 11:00:00,0,0,0,2,2\r\n");
}

}  // namespace
