// The journal: one block per run appended to a text file that many machines may share,
// and the table that /bilan: makes of a folder of them. Free of Windows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console_report.h"

// Who ran, where and with what: the head of a block.
struct TJournalHead {
    std::wstring machine;
    std::wstring account;
    std::wstring date;        // local time, "2026-12-15 18:45:07"
    std::wstring version;     // "1.0.0"
    std::wstring signatures;  // SHA-256 of sf.dat in hexadecimal, or why there is none
    bool clean = false;
};

// One block: the head, the run's lines as the console showed them, its summary and its
// exit code; CR LF line breaks.
std::wstring JournalBlock(const TJournalHead& head, std::wstring_view lines, bool clean,
                          const TConsoleTally& tally, int exitCode);

// What /bilan: keeps of one block.
struct TJournalRun {
    std::wstring machine;
    std::wstring date;
    int found = 0;
    int removed = 0;  // infected files erased
    int remaining = 0;
    int unread = 0;
    int exitCode = 0;
};

// Every whole block of a journal's text, in order; a block cut short (a run stopped
// while writing, a copy in progress) is left out.
std::vector<TJournalRun> ReadJournal(std::wstring_view text);
// One CSV line per machine, the last run of each (by date), under a header line; machines
// in the order of their names.
std::wstring SummaryTable(const std::vector<TJournalRun>& runs);
