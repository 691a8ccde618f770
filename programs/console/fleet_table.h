// The table /bilan: makes of a folder of journals: each machine's newest run, one line
// each, as CSV that a French spreadsheet opens by a double-click (";" between fields)
// and that cannot run anything there (a field starting with = + - @ is text). Free of
// Windows.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "console_journal.h"

class TFleetTable {
  public:
    // Keeps `run` if it is its machine's newest so far (machine names compared as
    // Windows compares them, without regard to case).
    void Add(TJournalRun run);
    // The header and one line per machine, in the order of their names; the documents
    // destroyed are left blank for a run that did not look for them; `now` (as
    // JournalDateSeconds gives it) flags a run dated more than a day after it.
    std::wstring Text(std::int64_t now) const;

  private:
    std::map<std::wstring, TJournalRun> newest_;
};

// One field of the table: a text a spreadsheet would take for a formula gets a ' in
// front, and one holding ";", a quote or a line break is quoted.
std::wstring TableField(std::wstring_view text);
