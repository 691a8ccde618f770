#include "run_plan.h"

THitAddition TRunPlan::HitAddition(TSweepView& view) const {
    return kind_ == TRunKind::Cleaning ? CleaningAddition(view, removals_) : THitAddition{};
}

TRunPlan DetectionPlan() {
    return TRunPlan(TRunKind::Detection, {});
}

TRunPlan CleaningPlan(TRemovals removals) {
    return TRunPlan(TRunKind::Cleaning, std::move(removals));
}
