#pragma once
// One cleaning of a volume at a time: a cleaning holds an exclusive lock on the folder
// of the SOFTWARE hive from before it changes anything until it ends. A lock on the
// folder, not on a file beside the hive, leaves nothing behind on the volume; the lock
// goes with the process however it ends.

#include "volume_files.h"

#include <filesystem>
#include <string>

class TCleaningLock {
  public:
    // Tries the lock once, without waiting.
    explicit TCleaningLock(const std::filesystem::path& folder);
    bool Held() const { return held_; }
    // Why the lock is not held, in French: another cleaning holds it, or the folder
    // cannot be opened.
    const std::string& Why() const { return why_; }

  private:
    TDescriptor folder_;
    bool held_ = false;
    std::string why_;
};
