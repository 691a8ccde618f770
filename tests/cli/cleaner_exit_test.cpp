// The one rule by which ScourwellCmd and scourwell-rescue weigh what a run counted:
// each count alone, and the counts that outweigh others.
#include <gtest/gtest.h>

#include "cleaner_exit.h"

namespace {

// Gives three more files than hits, so a row states only its hits: Sweep(2) is five files with two
// hits. The counts not named keep their defaults.
TSweepTally Sweep(int hits) {
    return {.files = hits + 3, .hits = hits};
}

// Each row names only the counts that matter to it and leaves the rest at their defaults. Read
// together, the rows fix an order: a file left after a cleaning outweighs something not checked.
TEST(CleanerOutcomeOf, EachCountGivesItsCodeAndALeftFileOutweighsAll) {
    struct Case {
        const char* name;
        TCleanerTally tally;
        int code;
    };
    // Three destroyed folders' worth of counts must not move the code by themselves. The rows
    // below that set unlisted or mounts in the same kind of tally do expect kExitNotChecked.
    const TDamageTally destroyedOnly{.folders = 9, .destroyed = 3, .unread = 1};
    // What remains is hits less erased, and counts only with clean set: 2 hits and 1 erased give
    // kExitRemains in a cleaning, while 2 hits and 0 erased in a detection stay kExitFound.
    const Case cases[] = {
        {"nothing found", {.sweep = Sweep(0)}, kExitNothingFound},
        {"a detection that found", {.sweep = Sweep(2)}, kExitFound},
        {"a detection never says what remains", {.sweep = Sweep(2), .erased = 0}, kExitFound},
        {"a cleaning that erased all", {.clean = true, .sweep = Sweep(2), .erased = 2}, kExitFound},
        {"a cleaning that left one", {.clean = true, .sweep = Sweep(2), .erased = 1}, kExitRemains},
        {"a file not read", {.sweep = {.files = 3, .unexamined = 1}}, kExitNotChecked},
        {"a folder not listed", {.sweep = {.unlisted = 1}}, kExitNotChecked},
        {"a subfolder a link took the place of", {.sweep = {.passedOver = 1}}, kExitNotChecked},
        {"a folder that is a link", {.sweep = {.links = 1}}, kExitNotChecked},
        {"a folder or file with another mount over it", {.sweep = {.mounts = 1}}, kExitNotChecked},
        {"a folder named that could not be opened, a key or value not read",
         {.sweep = Sweep(0), .otherUnchecked = 1},
         kExitNotChecked},
        {"signatures nobody vouched for", {.signaturesVouched = false, .sweep = Sweep(0)}, kExitNotChecked},
        {"destroyed documents change nothing",
         {.sweep = Sweep(0), .damage = destroyedOnly},
         kExitNothingFound},
        {"a folder the damage walk passed over",
         {.sweep = Sweep(0), .damage = TDamageTally{.unlisted = 1}},
         kExitNotChecked},
        {"a mount the damage walk passed over",
         {.sweep = Sweep(1), .damage = TDamageTally{.mounts = 1}},
         kExitNotChecked},
        {"no run: nothing else counts", {.clean = true, .ran = false, .sweep = Sweep(2)}, kExitNotChecked},
        {"a file left outweighs a link passed over",
         {.clean = true, .sweep = {.files = 2, .hits = 1, .links = 1}, .erased = 0},
         kExitRemains},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CleanerExitCode(c.tally), c.code);
        // The outcome taken first and then turned into a code has to agree with the direct
        // overload.
        EXPECT_EQ(CleanerExitCode(CleanerOutcomeOf(c.tally)), c.code);
    }
}

}  // namespace
