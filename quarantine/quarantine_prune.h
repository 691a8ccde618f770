// Which kept copies go at the start of a cleaning: those kept more than 90 days ago, then
// the oldest until all that is left takes at most 1 GiB. A choice only; the cleaner
// lists the entries and removes what this names.
#pragma once

#include "quarantine_id.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr std::uint64_t kKeepFor = 90 * kTicksPerDay;
inline constexpr std::uint64_t kMaxKeptBytes = std::uint64_t{1} << 30;
// How far ahead of the clock a kept-at time may be and still count as just kept: a
// rescue system started on the machine may read its clock as UTC where Windows keeps it
// in local time, up to 14 hours apart.
inline constexpr std::uint64_t kClockLeeway = kTicksPerDay;

struct TKeptEntry {
    std::string Id;
    std::uint64_t KeptAt = 0;  // 100 ns since 1601, UTC
    std::uint64_t Size = 0;    // the copy's bytes and its record's
};

// The identifiers of the entries to remove at `now`, oldest first.
std::vector<std::string> EntriesToRemove(std::span<const TKeptEntry> entries, std::uint64_t now);
