/*
 * Checks which kept copies EntriesToRemove picks for deletion, with one table of cases run against
 * a fixed time. A case lists entries as identifier, time kept and size, with the identifiers
 * expected back. Between them the cases cover the age limit, the limit on total size, and times
 * ahead of the clock. Expired entries leave the count before the size limit is applied to the
 * rest.
 */
#include "quarantine_prune.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::uint64_t kNow = 134420409300000000;  // 2026-12-18 04:15:30 UTC
constexpr std::uint64_t kHour = 3600 * kTicksPerSecond;
// The cases in MiB rely on kMaxKeptBytes being at least 900 MiB and under 1200: one copy of 900
// stays, two of 600 do not fit.
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

TEST(QuarantinePrune, WhichCopiesGoAtTheStartOfACleaning) {
    const struct {
        const char* name;
        // Sizes go up to UINT64_MAX on purpose: with "a" gone, a plain 64-bit sum of UINT64_MAX
        // and 1 wraps to 0 and "b" would seem to fit.
        std::vector<TKeptEntry> entries;
        // Compared as a vector, so order counts: four copies of 400 MiB make 1600, "a" goes and
        // leaves 1200, then "b" goes and leaves 800.
        std::vector<std::string> removed;
    } cases[] = {
        {"nothing kept", {}, {}},
        {"young and small", {{"a", kNow - 10 * kTicksPerDay, 5}, {"b", kNow, 5}}, {}},
        {"just 90 days", {{"a", kNow - kKeepFor, 5}}, {}},
        {"90 days and a tick", {{"a", kNow - kKeepFor - 1, 5}}, {"a"}},
        {"a year old among young ones",
         {{"young", kNow - kTicksPerDay, 5}, {"old", kNow - 365 * kTicksPerDay, 5}},
         {"old"}},
        {"just the bound", {{"a", kNow - 2, kMaxKeptBytes - 10}, {"b", kNow - 1, 10}}, {}},
        {"a byte past the bound: the oldest goes",
         {{"b", kNow - 1, 11}, {"a", kNow - 2, kMaxKeptBytes - 10}},
         {"a"}},
        {"oldest first until within the bound",
         {{"c", kNow - 3 * kHour, 400 * kMiB},
          {"a", kNow - 5 * kHour, 400 * kMiB},
          {"d", kNow - 2 * kHour, 400 * kMiB},
          {"b", kNow - 4 * kHour, 400 * kMiB}},
         {"a", "b"}},
        {"the expired do not count against the bound",
         {{"old", kNow - 100 * kTicksPerDay, 900 * kMiB}, {"new", kNow - kHour, 900 * kMiB}},
         {"old"}},
        {"one copy past the bound alone goes", {{"huge", kNow, kMaxKeptBytes + 1}}, {"huge"}},
        {"same time: by identifier",
         {{"b", kNow - kHour, 600 * kMiB}, {"a", kNow - kHour, 600 * kMiB}},
         {"a"}},
        {"sizes that would overflow a sum",
         {{"a", kNow - 3, UINT64_MAX}, {"b", kNow - 2, UINT64_MAX}, {"c", kNow - 1, 1}},
         {"a", "b"}},
        // A clock a few hours off between a rescue system and Windows: the copy is new.
        {"a few hours ahead", {{"ahead", kNow + 14 * kHour, 5}}, {}},
        {"a day ahead", {{"ahead", kNow + kClockLeeway, 5}}, {}},
        // Written by a clock that was wrong: of no age anybody knows, it goes.
        {"more than a day ahead", {{"ahead", kNow + kClockLeeway + 1, 5}, {"b", kNow, 5}}, {"ahead"}},
        {"years ahead", {{"ahead", UINT64_MAX, 5}}, {"ahead"}},
        {"ahead but within the leeway, the newest under the bound",
         {{"ahead", kNow + kHour, 600 * kMiB}, {"now", kNow, 600 * kMiB}},
         {"now"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EntriesToRemove(c.entries, kNow), c.removed);
    }
}

}  // namespace
