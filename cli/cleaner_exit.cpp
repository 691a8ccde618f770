/*
 * Weighs what a cleaner's run counted into an exit code, and puts codes back into French text. A
 * tally goes through CleanerOutcomeOf, which reduces its counts to flags, and the flags through
 * the other CleanerExitCode, which picks the number. On the way back, RowMeaning adds to a row of
 * kExitCodeTable the detail of the cleaner asked for, both for one code and for the whole table.
 */
#include "cleaner_exit.h"

#include <string_view>

namespace {

std::wstring RowMeaning(TCleaner cleaner, const TExitCodeRow& row) {
    const wchar_t* detail = cleaner == TCleaner::Console ? row.consoleDetail : row.rescueDetail;
    return detail ? std::wstring(row.meaning) + L" (" + detail + L")" : std::wstring(row.meaning);
}

}  // namespace

int CleanerExitCode(const TCleanerOutcome& outcome) {
    if (outcome.commandLineWrong) {
        return kExitCommandLine;
    }
    // The first flag that holds decides, gravest first: a run with both `found` and `notChecked`
    // gives 2, not 1.
    const int code = outcome.remains      ? kExitRemains
                     : outcome.notChecked ? kExitNotChecked
                     : outcome.found      ? kExitFound
                                          : kExitNothingFound;
    // The codes 0 to 3 leave the bit of 8 free, so the sum can be taken apart again: 2 becomes 10,
    // which ExitCodeMeaning splits into 2 and the journal.
    return outcome.journalNotWritten ? code + kExitNoJournal : code;
}

TCleanerOutcome CleanerOutcomeOf(const TCleanerTally& tally) {
    if (!tally.ran) {
        // The counts are not looked at: this outcome gives code 2 even with hits in the sweep.
        return {.notChecked = true};
    }
    const TSweepTally& sweep = tally.sweep;
    const bool walkIncomplete = sweep.unexamined > 0 || sweep.unlisted > 0 || sweep.passedOver > 0 ||
                                sweep.links > 0 || sweep.mounts > 0;
    // `damage` is empty unless that walk was asked for, so it is tested before it is read.
    const bool damageIncomplete = tally.damage && (tally.damage->unlisted > 0 || tally.damage->mounts > 0);
    // With 3 hits and 2 erased a cleaning has `remains`, hence 3. A detection erases nothing, so
    // without the test of `clean` each one with a hit would give 3 too.
    return {.found = sweep.hits > 0,
            .notChecked =
                !tally.signaturesVouched || walkIncomplete || tally.otherUnchecked > 0 || damageIncomplete,
            .remains = tally.clean && tally.erased < sweep.hits};
}

int CleanerExitCode(const TCleanerTally& tally) {
    return CleanerExitCode(CleanerOutcomeOf(tally));
}

std::vector<TExitCodeLine> ExitCodeLines(TCleaner cleaner) {
    std::vector<TExitCodeLine> lines;
    for (const TExitCodeRow& row : kExitCodeTable) {
        if (cleaner == TCleaner::Console || !row.consoleOnly) {
            lines.push_back({row.code, RowMeaning(cleaner, row)});
        }
    }
    return lines;
}

std::wstring ExitCodePrecedence(TCleaner cleaner) {
    const bool console = cleaner == TCleaner::Console;
    return std::wstring(L"De 0 à 3, le plus élevé qui s'applique ; 4 seul") +
           (console ? L" ; 8 s'ajoute au code" : L"") + L". Les documents détruits que " +
           (console ? L"/degats" : L"--degats") + L" trouve ne changent pas le code.";
}

std::wstring ExitCodeMeaning(TCleaner cleaner, int code) {
    const int run = code & ~kExitNoJournal;
    // The code serves as index, which holds only while rows 0 to 4 stand in code order. Whatever
    // lies outside that range, such as 5, is read as row 4.
    const int row = run >= kExitNothingFound && run <= kExitCommandLine ? run : kExitCommandLine;
    std::wstring meaning = RowMeaning(cleaner, kExitCodeTable[row]);
    if ((code & kExitNoJournal) != 0) {
        meaning += L", et le journal n'a pas pu être écrit";
    }
    return meaning;
}

std::wstring ExitCodeTableText(TCleaner cleaner) {
    std::wstring text = L"Codes de sortie :\n";
    for (const TExitCodeLine& line : ExitCodeLines(cleaner)) {
        // Pads the code to four columns. A code must not be longer than that, since the unsigned
        // subtraction would wrap.
        text += L"  " + line.code + std::wstring(4 - line.code.size(), L' ') + line.meaning + L"\n";
    }
    return text + ExitCodePrecedence(cleaner) + L"\n";
}
