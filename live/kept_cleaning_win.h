// A cleaning's removals on the running Windows, undoable: before an infected file is
// erased, a copy of it is kept in the machine's quarantine with a record of the start-up
// values that go with it, so that an administrator can put both back. The window program
// and the console both clean through this; only the console names the copies.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cleaning.h"
#include "quarantine_store_win.h"
#include "removal_win.h"
#include "startup_policy.h"

// Which copies a cleaning keeps.
enum class TCopies {
    Kept,     // each file is kept before it goes, and stays when it cannot be
    Refused,  // the quarantine cannot be used: nothing is erased, no value removed
    None,     // the administrator chose to erase without copies
};

// What a hit's copy came to.
struct THitCopy {
    std::string id;                       // the copy kept, when one was
    TKeepFault fault = TKeepFault::None;  // why none was, when one was to be
};

class TKeepingRemovals {
  public:
    // `store` is where copies go (null unless `copies` is Kept); `virusName` gives the
    // name of the signature that found the hit being removed; `valuesFor` says whether
    // start-up values may launch the files of a folder. `cleaner` and `version` go into
    // each record.
    TKeepingRemovals(TCopies copies, const TQuarantineStore* store, TStartupPolicy policy,
                     std::function<std::wstring()> virusName,
                     std::function<bool(const std::wstring&)> valuesFor, std::string cleaner,
                     std::string version);

    // The removals a cleaning's plan applies at each hit: the file kept and then erased
    // through its opening, then the start-up values found for it before the copy, each
    // still as it was found, removed. A file whose copy could not be kept stays, and so
    // do its values. A copy of a file that stayed, with no value removed, is not kept.
    TRemovals Removals();

    // The copy of the hit removed last.
    const THitCopy& LastCopy() const { return last_; }
    // What was removed so far.
    int Erased() const { return erased_; }
    int ValuesRemoved() const { return valuesRemoved_; }

  private:
    TErase DeleteFile(const std::wstring& path, TOpenedFile& file);
    bool RemoveValues();

    TCopies copies_;
    const TQuarantineStore* store_;
    TStartupPolicy policy_;
    std::function<std::wstring()> virusName_;
    std::function<bool(const std::wstring&)> valuesFor_;
    std::string cleaner_, version_;
    std::vector<TFoundStartupValue> found_;  // the hit's values, as found
    TErase erase_ = TErase::Refused;         // the hit's erase
    THitCopy last_;
    int erased_ = 0;
    int valuesRemoved_ = 0;
};
