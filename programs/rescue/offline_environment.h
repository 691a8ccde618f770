#pragma once
// The system-wide environment variables of the offline Windows, as far as its
// SOFTWARE hive tells them, and the expansion of %NAME% in a start-up command line.

#include "software_keys.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TOfflineEnvironment {
  public:
    // SystemRoot and windir are `systemRoot` (the hive's SystemRoot, less a final
    // backslash), SystemDrive its drive; ProgramFiles, ProgramFiles(x86), ProgramW6432,
    // CommonProgramFiles (and their kin), ProgramData and ALLUSERSPROFILE come from the
    // hive where it holds them. Per-user variables (TEMP, USERPROFILE, APPDATA...) live in no machine-wide
    // place and stay unknown.
    TOfflineEnvironment(const THive& hive, const std::wstring& systemRoot);

    // The text with each %NAME% of a known variable (any case) replaced by its value,
    // as Windows does; an unknown one stays as written, so that nothing matches on a
    // guess.
    std::wstring Expand(std::wstring_view text) const;

    // The keys holding variables that lie beyond a key libhivex cannot list.
    const std::vector<TKeyNotReached>& KeysNotReached() const { return notReached_; }

  private:
    void Add(std::wstring_view name, std::wstring value);
    std::vector<std::pair<std::wstring, std::wstring>> variables_;  // upper-case name, value
    std::vector<TKeyNotReached> notReached_;
};
