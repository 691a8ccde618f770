#include "quarantine_prune.h"

#include <algorithm>

namespace {

// A kept-at time further ahead than kClockLeeway was written by a clock that was wrong,
// and it says nothing of the copy's age. Taken as it stands, it would make the copy the
// newest for as long as the clock error lasts, years perhaps, while copies kept since
// went first under the size bound; taken as now, it would be "now" at every cleaning and
// never grow old. Such a copy is taken for expired instead: it goes at the next cleaning,
// as a copy of unknown age that nobody can ask for by its date.
bool Expired(const TKeptEntry& entry, std::uint64_t now) {
    if (entry.KeptAt > now) {
        return entry.KeptAt - now > kClockLeeway;
    }
    return now - entry.KeptAt > kKeepFor;
}

// An entry's size as the bound weighs it: any size past the bound weighs as much as the
// bound and a byte, so that no sum of sizes, however large each claims to be, overflows.
std::uint64_t Weight(const TKeptEntry& entry) {
    return std::min(entry.Size, kMaxKeptBytes + 1);
}

}  // namespace

std::vector<std::string> EntriesToRemove(std::span<const TKeptEntry> entries, std::uint64_t now) {
    std::vector<const TKeptEntry*> oldestFirst;
    for (const TKeptEntry& entry : entries) {
        oldestFirst.push_back(&entry);
    }
    std::sort(oldestFirst.begin(), oldestFirst.end(), [](const TKeptEntry* a, const TKeptEntry* b) {
        return a->KeptAt != b->KeptAt ? a->KeptAt < b->KeptAt : a->Id < b->Id;
    });
    std::uint64_t kept = 0;
    for (const TKeptEntry* entry : oldestFirst) {
        if (!Expired(*entry, now)) {
            kept += Weight(*entry);
        }
    }
    std::vector<std::string> removed;
    for (const TKeptEntry* entry : oldestFirst) {
        if (Expired(*entry, now)) {
            removed.push_back(entry->Id);
        } else if (kept > kMaxKeptBytes) {
            removed.push_back(entry->Id);
            kept -= Weight(*entry);
        }
    }
    return removed;
}
