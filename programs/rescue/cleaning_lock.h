#pragma once
// One cleaning of a volume at a time: a cleaning holds an exclusive lock on the folder
// of the SOFTWARE hive from before it changes anything until it ends. A lock on the
// folder, not on a file beside the hive, leaves nothing behind on the volume; the lock
// goes with the process however it ends.

#include "volume_files.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

// The lock, held on the folder's descriptor until it goes.
class TCleaningLock {
  public:
    explicit TCleaningLock(TDescriptor folder) : folder_(std::move(folder)) {}

  private:
    TDescriptor folder_;
};

// Tries the lock on `folder` once, without waiting; nullopt, with `why` in French, when
// another cleaning holds it or the folder cannot be opened or locked.
std::optional<TCleaningLock> TakeCleaningLock(const std::filesystem::path& folder, std::string& why);
