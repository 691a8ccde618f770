/*
 * Turns a run's events into SetText and Append calls on the front end. A cleaned hit is written in
 * pieces by Hit, Erased and StartupValuesRemoved, which must come in that order for the bracket
 * opened by the erase's words to be closed; Finished then replaces the text or adds to it.
 */
#include "text_report.h"

#include "run_texts.h"

void TTextReport::SignaturesNotLoaded(TRunKind kind) {
    SetText(LoadFailureText(kind));
}

void TTextReport::Started() {
    SetText(L"");
}

void TTextReport::Hit(const std::wstring& virusName, const std::wstring& path) {
    // Stored before the line goes out, so that an Append or a HitAddendum that asks LastVirus gets
    // this hit's name.
    lastVirus_ = virusName;
    Append(HitText(virusName, path) + L"\r");
}

void TTextReport::Erased(TErase outcome) {
    switch (outcome) {
        case TErase::Erased:
            Append(kFileErased);
            return;
        case TErase::NameOnly:
            Append(kFileNameOnlyErased);
            return;
        case TErase::Replaced:
            Append(kFileReplacedNotErased);
            return;
        // Leaves the switch for the shared last line. Without a default label, a compiler can warn
        // when TErase gains a value not handled here.
        case TErase::Refused:
            break;
    }
    Append(kFileNotErased);
}

void TTextReport::StartupValuesRemoved(bool removed) {
    Append(removed ? kAutorunRemoved : std::wstring(kAutorunNotRemoved));
    if (const std::wstring addendum = HitAddendum(); !addendum.empty()) {
        Append(addendum);
    }
    Append(kHitEnd);
}

void TTextReport::Finished(TRunKind kind, const TSweepTally& tally) {
    const std::wstring verdict = VerdictText(kind, tally.hits, tally.unexamined + tally.unlisted);
    if (kind == TRunKind::Cleaning && tally.hits > 0) {
        Append(verdict);
    } else {
        SetText(verdict);
    }
}
