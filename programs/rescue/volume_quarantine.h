#pragma once
// The quarantine of a mounted Windows volume: a copy of each infected file, scrambled,
// with its record, kept in ProgramData\Brindlecove\Scourwell\Quarantaine on the volume
// itself before the file is erased, in the form every cleaner shares (quarantine/), so
// that the console can list and put it back once the machine starts again.

#include "descriptor_posix.h"
#include "quarantine_record.h"

#include <ctime>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Why the quarantine folder could not be used, or a copy could not be kept.
enum class TQuarantineFault {
    None,
    NoProgramData,  // the volume has no ProgramData folder at its root, and none can be made
    NotAFolder,     // a step of the folder's path is a link, another mount or not a folder
    Open,           // a step could not be made or opened
    Random,         // the system gave no random bytes for the identifier and the salt
    Clock,          // the clock gave no time, or one no identifier can hold
    Write,          // the copy's files could not be written whole and made to last
    Read,           // the infected file could not be read to its end
    Large,          // the infected file is larger than a copy is kept of (kMaxCopySize)
    Record,         // the record breaks the form's rules (RecordFault says which)
    Missing,        // a step of the folder's path is not there (a restore makes none)
};

// Whether the folder's steps are made where missing (a cleaning), or only opened (a
// restore, which finds the copies where they are or nowhere).
enum class TQuarantineOpening { Make, Existing };

// Why an entry's files could not be read back.
enum class TKeptFault {
    None,
    Missing,   // no such file in the folder
    NotAFile,  // a link, a folder or anything but a regular file
    Read,      // it could not be read
    TooLarge,  // a record past kMaxRecordSize
    Form,      // the record breaks the form (TRecordFault says how)
    OtherId,   // the record names another entry
};

// An entry's record as read, or why not.
struct TKeptRecord {
    std::optional<TQuarantineRecord> record;
    TKeptFault fault = TKeptFault::None;
    TRecordFault form = TRecordFault::None;  // with TKeptFault::Form
};

// The quarantine folder, made where missing and opened step by step from the volume's
// ProgramData folder: each step is made mode 0700 (on a mount that gives every user
// every right, ntfs-3g without its permissions option, no folder of the volume is
// closed), opened without following a link, and must be a folder on the same file
// system as ProgramData.
class TVolumeQuarantine {
  public:
    // `programData` is the volume's ProgramData folder, open.
    static std::optional<TVolumeQuarantine> Open(int programData, TQuarantineFault& fault,
                                                 TQuarantineOpening opening = TQuarantineOpening::Make);

    // Keeps a copy of the file open at `file`, read from its start through that
    // descriptor: ID.donnees written and made to last, then the record, ID.fiche,
    // written under another name and renamed, never over an entry. `record` comes with
    // all but its identifier, salt, size, hash and kept-at time, which are filled in
    // here. False, with `fault` and nothing left in the folder, when the copy is not
    // whole: the file must then not be erased.
    bool Keep(int file, TQuarantineRecord& record, TQuarantineFault& fault) const;

    // Removes the copy `id` again: its file was not erased after all.
    void Drop(const std::string& id) const;
    // At the start of a cleaning: removes the copies kept more than 90 days ago, then the
    // oldest until what is left takes at most 1 GiB (EntriesToRemove), and gives their
    // identifiers, oldest first. Only the files of an entry (ID.donnees, ID.fiche) count
    // and go; anything else in the folder stays.
    std::vector<std::string> Prune() const;

    // The record of entry `id`, read as a stranger's: ID.fiche opened without following
    // a link, a regular file of at most kMaxRecordSize bytes, parsed by ParsedRecord and
    // naming `id` itself.
    TKeptRecord Record(const std::string& id) const;
    // ID.donnees opened for reading without following a link, a regular file; -1 in the
    // descriptor, with `fault`, when it is not.
    TDescriptor Data(const std::string& id, TKeptFault& fault) const;

    int Folder() const { return folder_.Get(); }

  private:
    explicit TVolumeQuarantine(TDescriptor folder) : folder_(std::move(folder)) {}
    TDescriptor folder_;
};

// The quarantine of the volume mounted at `root`: its ProgramData folder (any case, a
// real folder, never a link; made where the volume has none, as on Windows XP) and below
// it as TVolumeQuarantine::Open says.
std::optional<TVolumeQuarantine> OpenVolumeQuarantine(const std::filesystem::path& root,
                                                      TQuarantineFault& fault,
                                                      TQuarantineOpening opening = TQuarantineOpening::Make);

// A Linux time as Windows keeps times: 100 ns steps since 1601, UTC; 0 for one before 1970.
std::uint64_t WindowsTicks(const struct timespec& time);
// The other way: a time Windows keeps as a Linux time; nullopt for 0 (no time kept), one
// before 1970 or one past what a time_t holds.
std::optional<struct timespec> LinuxTime(std::uint64_t ticks);

// The names of the folder's steps below ProgramData.
inline constexpr const char* kQuarantineSteps[] = {"Brindlecove", "Scourwell", "Quarantaine"};
