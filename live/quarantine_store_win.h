// The copies kept in the machine's quarantine folder, once it is open and safe
// (quarantine_folder_win.h): a copy made before an erase, listed, read back for a
// restore, and removed; the form is quarantine/'s, the same the rescue tool writes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bcs_file.h"
#include "quarantine_folder_win.h"
#include "quarantine_prune.h"
#include "quarantine_record.h"
#include "quarantine_writer.h"

// Why a copy was not kept; the programs word it.
enum class TKeepFault {
    None,
    Random,  // the system gave no random bytes for the identifier and the salt
    Clock,   // the clock gave a time no identifier can hold
    Write,   // the copy's files could not be written whole and made to last (a full disk)
    Read,    // the file could not be read to its end
    Large,   // the file is larger than a copy is kept of (kMaxCopySize)
    Record,  // its record breaks the form's rules (a path or a value no record may hold)
};

// A record read back: the record, or why it was refused (the entry is then left alone).
struct TStoredRecord {
    std::optional<TQuarantineRecord> record;
    TRecordFault fault = TRecordFault::None;
    bool missing = false;  // no ID.fiche, or it could not be opened or read
};

// The time now as Windows keeps times: 100 ns since 1601, UTC.
std::uint64_t NowTicks();

class TQuarantineStore {
  public:
    explicit TQuarantineStore(TQuarantineFolder folder) : folder_(std::move(folder)) {}

    // Keeps a copy of the file open as `contents`, read from its start through that
    // opening: ID.donnees written and flushed, then the record written under a name no
    // listing takes for an entry's, flushed, and renamed to ID.fiche, never over a file.
    // `record` comes with all but its identifier, salt, size, hash and kept-at time,
    // which are filled in here. False, with `fault` and nothing left, when the copy is
    // not whole: the file must then stay.
    bool Keep(TReadOnlyFile& contents, TQuarantineRecord& record, TKeepFault& fault) const;
    // Removes both files of the entry `id` (an identifier only: no other name is made).
    void Remove(const std::string& id) const;
    // The entries whose two files are there, with their sizes, in the listing's order;
    // nullopt when the folder cannot be listed.
    std::optional<std::vector<TKeptEntry>> Entries() const;
    // At the start of a cleaning: removes what EntriesToRemove names at `now`, oldest
    // first, and gives their identifiers.
    std::vector<std::string> Prune(std::uint64_t now) const;
    // The record of `id`, read as a stranger's (at most kMaxRecordSize bytes, never
    // through a link), whose identifier must be `id`.
    TStoredRecord ReadRecord(const std::string& id) const;
    // The scrambled bytes of `id`, from their start; null when they cannot be opened.
    std::unique_ptr<TByteSource> OpenCopy(const std::string& id) const;

    const std::wstring& Folder() const { return folder_.Path(); }

  private:
    std::wstring PathOf(const std::string& fileName) const;

    TQuarantineFolder folder_;
};
