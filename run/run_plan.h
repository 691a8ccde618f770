// What a run is, decided once when it is made: a detection, which changes nothing, or
// a cleaning, which applies its removals at each hit. A run's verdict and its
// addition at each hit both follow from its plan, so that a detection cannot erase.
#pragma once

#include "cleaning.h"
#include "sweep.h"

class TRunPlan {
  public:
    TRunKind Kind() const { return kind_; }
    // What the run tells `report` at each hit: nothing for a detection; for a
    // cleaning, the erase and the start-up value's removal, each followed by its
    // outcome (CleaningAddition).
    THitAddition HitAddition(TRunReport& report) const;

  private:
    TRunPlan(TRunKind kind, TRemovals removals) : kind_(kind), removals_(std::move(removals)) {}
    friend TRunPlan DetectionPlan();
    friend TRunPlan CleaningPlan(TRemovals removals);

    TRunKind kind_;
    TRemovals removals_;
};

TRunPlan DetectionPlan();
TRunPlan CleaningPlan(TRemovals removals);
