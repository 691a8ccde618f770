/*
 * Connects the detection dialog's events to the shared run controls, passing no per-hit addition
 * to the run.
 */
#include "qh_DetectionDlg.h"

#include "qh_DetectionDlg_layout.h"

TDetectionDlg* DetectionDlg = nullptr;

TDetectionDlg::TDetectionDlg() {
    On(L"FormActivate", [this] { FormActivate(); });
    On(L"TransparentButton1Click", [this] { TransparentButton1Click(); });
    On(L"buttonIgnorerClick", [this] { buttonIgnorerClick(); });
    Create(layouts::kDetectionDlg);
    // Must follow Create: it looks up the created controls and saves Label4's initial text for
    // Reset.
    FindControls(*this);
}

void TDetectionDlg::FormActivate() {
    Reset();
}

void TDetectionDlg::TransparentButton1Click() {
    Run(TRunKind::Detection);
}

void TDetectionDlg::buttonIgnorerClick() {
    Close();
}
