#pragma once
// Removing start-up values from the offline SOFTWARE hive without ever leaving it
// half written: the hive is first copied beside itself, the changed hive is written
// to a new file beside it, checked, and renamed over the old one.

#include <hivex.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

// The values to remove, by key.
using TValueRemovals = std::map<hive_node_h, std::set<hive_value_h>>;

// `bytes` are the hive file's bytes as read, from which every handle came. First
// writes them to a backup "<HIVE>.scourwell-<YYYY-MM-DD>.bak" (or "...-2.bak" and so
// on: an earlier backup is never replaced), set in `backup`; then writes the hive
// without the values to "<HIVE>.scourwell-new" (or "...-new2"...), reads it back to
// check that libhivex opens it with exactly those values gone, and renames it over
// the hive. False, with `why`, when a step fails: the hive is then as it was (the
// backup, if made, stays).
bool RemoveHiveValues(const std::filesystem::path& hive, const std::string& bytes,
                      const TValueRemovals& removals, std::filesystem::path& backup, std::string& why);
