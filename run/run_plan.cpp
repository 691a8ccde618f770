/*
 * Makes the plans and turns one into ScanSweep's per-hit call.
 */
#include "run_plan.h"

THitAddition TRunPlan::HitAddition(TRunReport& report) const {
    // The empty function tests false, so ScanSweep skips the call.
    return kind_ == TRunKind::Cleaning ? CleaningAddition(report, removals_) : THitAddition{};
}

TRunPlan DetectionPlan() {
    return TRunPlan(TRunKind::Detection, {});
}

TRunPlan CleaningPlan(TRemovals removals) {
    return TRunPlan(TRunKind::Cleaning, std::move(removals));
}
