// How many start-up values each cleaner removes, and from which views of the start-up
// key: data beside the start-up rule (ValuesToRemove), one constant per cleaner, so
// that no cleaner decides it in its own code.
#pragma once

#include "autorun_match.h"

// Which views of the machine's start-up key a cleaner reads.
enum class TStartupViews {
    // The program's own view only: for the 32-bit program on 64-bit Windows, the 32-bit
    // programs' view (Wow6432Node), where a 32-bit worm writes.
    Own,
    // The 32-bit programs' view and, on 64-bit Windows, the 64-bit programs' one, each
    // with the file's folder as that view's programs name it.
    Both,
};

struct TStartupPolicy {
    TStartupViews views;
    TRemovalKind kind;  // in each view read, for each infected file
};

// The window program: the first value that launches the file, in its own view.
inline constexpr TStartupPolicy kWindowStartupPolicy{TStartupViews::Own, TRemovalKind::FirstMatch};
// The console cleaner: the first value that launches the file, in each view.
inline constexpr TStartupPolicy kConsoleStartupPolicy{TStartupViews::Both, TRemovalKind::FirstMatch};
// The rescue tool, which reports every value it finds: each one that launches a file,
// in both views the offline system's hive holds.
inline constexpr TStartupPolicy kRescueStartupPolicy{TStartupViews::Both, TRemovalKind::EveryMatch};
