/*
 * Gives the run dialog its detection layout and a callback that runs DetectionPlan directly,
 * without using the report.
 */
#include "qh_DetectionDlg.h"

#include "qh_DetectionDlg_layout.h"

TDetectionDlg* DetectionDlg = nullptr;

TDetectionDlg::TDetectionDlg()
    : TRunDialog(
          layouts::kDetectionDlg,
          [](const TTextReport&, const std::function<void(const TRunPlan&)>& run) { run(DetectionPlan()); }) {
}
