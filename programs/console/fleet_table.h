// The table /bilan: makes of a folder of journals: one line per machine, as CSV that a
// French spreadsheet opens by a double-click (";" between fields) and that cannot run
// anything there (a field starting with = + - @ is text). Free of Windows.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console_journal.h"
#include "machine_case.h"

// The machines of the journals read, each kept in one line's worth of memory whatever
// the number of its runs: a drop box may hold years of blocks, or a flood of them.
class TFleetTable {
  public:
    // Takes `run` (read from the journal file run.file) into its machine's line. The
    // machine is the block's own `Machine :` line, names compared as Windows compares
    // computer names. A file's runs are added one after another, file after file.
    void Add(const TJournalRun& run);
    // The header, then one line per machine in the order of their names, each ending in
    // CR LF, handed over one at a time. A machine's line is the worst of its newest
    // runs, the newest run of each file that names it (by exit code, then date), so that
    // no newer file's word alone hides what another says. Remarks: a run dated after
    // `now` (as JournalDateSeconds gives it), a machine named by more than one file,
    // a file named after another machine.
    void Write(std::int64_t now, const std::function<void(std::wstring_view)>& line) const;

  private:
    // What a line shows of one run.
    struct TKeptRun {
        std::wstring spelling;  // the machine as this run wrote it, when not as its key
        std::int64_t when = 0;
        std::array<wchar_t, 19> date{};
        int found = 0, removed = 0, remaining = 0, unread = 0, exitCode = 0;
        int destroyed = -1;      // -1: the run did not look for them
        std::uint32_t file = 0;  // in files_
    };
    struct TMachine {
        std::optional<TKeptRun> settled;  // the worst newest run of the files before newest's
        TKeptRun newest;                  // the newest run of the last file naming the machine
        std::int64_t latest = 0;          // the latest date of all its runs
        std::uint32_t files = 1;          // how many files name it
        std::uint32_t firstFile = 0;
        std::optional<std::uint32_t> otherNamesFile;  // the first file named after another machine
    };
    struct TByMachine {
        bool operator()(std::wstring_view a, std::wstring_view b) const { return CompareMachines(a, b) < 0; }
    };
    static const TKeptRun& Worse(const TKeptRun& a, const TKeptRun& b);
    std::wstring Remarks(const TMachine& kept, const TKeptRun& shown, std::int64_t now) const;

    std::map<std::wstring, TMachine, TByMachine> machines_;
    std::vector<std::wstring> files_;  // the files that held runs, in the order read
};

// One field of the table: a text a spreadsheet would take for a formula gets a ' in
// front, and one holding ";", a quote or a line break is quoted.
std::wstring TableField(std::wstring_view text);
