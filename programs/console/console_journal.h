// The journal: one block per run appended to a text file that many machines may share,
// and the reading of its blocks back, line by line. Free of Windows.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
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

// The block of a restore (/restaurer:): the head without signatures, "Mode :
// restauration", its lines and its exit code, and no summary: /bilan: takes it for no
// run, so a machine's line still shows its last run.
std::wstring RestoreJournalBlock(const TJournalHead& head, std::wstring_view lines, int exitCode);

// "2026-12-15 18:45:07" as seconds from year 0, so that dates compare as dates;
// nullopt for anything else (another form, a month 13, February 30th, an hour 24).
std::optional<std::int64_t> JournalDateSeconds(std::wstring_view date);

// What /bilan: keeps of one block.
struct TJournalRun {
    std::wstring machine;
    std::wstring date;
    std::int64_t when = 0;  // the date, as JournalDateSeconds gives it
    int found = 0;
    int removed = 0;  // infected files erased
    int remaining = 0;
    int unread = 0;
    int exitCode = 0;
    std::wstring file;  // the journal file it was read from
    // Documents the worm destroyed, when the run looked for them (/degats).
    std::optional<int> destroyed;
};

// Reads a journal's lines one at a time and hands over each whole block. A block is
// whole when it runs from its start marker (found anywhere in a line: a block written
// after a fragment that did not end in a line break) to its end marker with a machine,
// a date and counts that read; a block cut short or spoiled is left out.
class TJournalParser {
  public:
    explicit TJournalParser(std::function<void(TJournalRun&&)> onRun) : onRun_(std::move(onRun)) {}
    // One line without its break; `damaged` when part of it was lost (too long).
    void Line(std::wstring_view line, bool damaged = false);

  private:
    void Field(std::wstring_view line);

    std::function<void(TJournalRun&&)> onRun_;
    std::optional<TJournalRun> current_;
    bool inHead_ = false, inSummary_ = false, spoiled_ = false, hasDate_ = false, hasCode_ = false;
};

// Every whole block of a journal's text, in order.
std::vector<TJournalRun> ReadJournal(std::wstring_view text);
