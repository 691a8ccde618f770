// The journal on Windows: who and where the run is, the block appended whole even when
// other machines write to the same file, and the journals of a folder read back for
// /bilan:.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console_journal.h"
#include "fleet_table.h"

// The head of this run's block; `signatures` is sf.dat's SHA-256, or why there is none.
TJournalHead ThisRunsHead(const std::wstring& signatures, bool clean);

// Appends `block` to the file (made when missing, with a UTF-8 byte order mark so that
// Notepad shows the accents), on a line of its own. The file is held alone while the
// block is written, so that two machines writing at once each leave a whole block;
// another writer is waited for, a minute at most. A journal that is a link, has another
// name or lies elsewhere than its path says is never written (journal_open_win.h).
// False, with the reason of the call that failed, when it cannot; a block written in
// part is taken back.
bool AppendJournal(const std::wstring& path, const std::wstring& block, std::wstring& why);

// The most bytes a journal is read for: years of a machine's runs, each with its
// lines bounded, come nowhere near it.
inline constexpr std::uint64_t kMostJournalBytes = std::uint64_t{256} << 20;

// What /bilan: made of a folder of journals.
struct TJournalFolder {
    TFleetTable table;
    int files = 0;                       // the files of the folder, read or not
    std::vector<std::wstring> problems;  // one French line per file not read or with no whole block
};
// Every journal in `folder` (its files, not its subfolders), read a piece at a time;
// nullopt when the folder cannot be read. Only plain files are read: a link (or
// another reparse point), a device, or a file larger than kMostJournalBytes is named
// among the problems, never read or waited on. Should memory run out, the machines read
// so far keep their lines, the file being read is named and the others are not read.
std::optional<TJournalFolder> ReadJournalFolder(const std::wstring& folder);
// Now, local time, as a journal's head has it: "2026-12-15 18:45:07".
std::wstring LocalDate();
// Now, as JournalDateSeconds gives a journal's date.
std::int64_t LocalNowSeconds();
