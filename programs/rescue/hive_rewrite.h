#pragma once
// Removing start-up values from the offline SOFTWARE hive, or adding them back, without
// ever leaving it half written: the hive is first copied beside itself, the changed hive is written
// to a new file beside it, checked, and renamed over the old one. libhivex changes
// and writes the hive in a child process: a hive it cannot handle (it may abort on a
// damaged one) fails the change, never ends the tool.

#include "offline_hive.h"

#include <hivex.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// The values to remove, and to add, by key.
using TValueRemovals = std::map<hive_node_h, std::set<hive_value_h>>;
using TValueAdditions = std::map<hive_node_h, std::vector<TNewValue>>;
struct THiveChange {
    TValueRemovals removals;
    TValueAdditions additions;
};

// The most the changed hive can take: the old size, and for each changed key a new
// value list and new cells for every value kept or added (libhivex writes them anew),
// each in a bin of its own at worst. `hive` is the hive read from the same bytes.
std::uint64_t WrittenSizeBound(const THive& hive, std::uint64_t size, const THiveChange& change);

// `bytes` are the hive as read (ReadHiveQuietly), from which every handle came. First
// removes what an earlier run that was stopped left beside the hive
// ("<HIVE>.scourwell-new", "...-new2"...), then writes the bytes, and what the hive's
// file holds past them, its blocks of zeros as holes, to a backup
// "<HIVE>.scourwell-<YYYY-MM-DD>.bak" (or "...-2.bak" and so on: an earlier backup is
// never replaced), set in `backup`; then writes the hive without the values to
// "<HIVE>.scourwell-new", no larger than `maxSize`, reads it back to check that
// libhivex opens it with exactly the other values kept, and renames it over the
// hive. False, with `why`, when a step fails: the hive is then as it was (the backup,
// if made, stays).
bool RemoveHiveValues(const std::filesystem::path& hive, const std::string& bytes,
                      const TValueRemovals& removals, std::uint64_t maxSize, std::filesystem::path& backup,
                      std::string& why);

// The same steps, adding `additions` after the values each key holds (the caller has
// checked that no value of the key has a name added), the written hive read back with
// every value it held and the added ones, in that order.
bool AddHiveValues(const std::filesystem::path& hive, const std::string& bytes,
                   const TValueAdditions& additions, std::uint64_t maxSize, std::filesystem::path& backup,
                   std::string& why);
