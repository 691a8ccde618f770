/*
 * Connects the cleaning dialog's events to the shared run controls, adding file and start-up entry
 * removal at each hit.
 */
#include "qh_nettoyageDlg.h"

#include "cleaning.h"
#include "qh_nettoyageDlg_layout.h"

TNettoyageDlg* NettoyageDlg = nullptr;

TNettoyageDlg::TNettoyageDlg() {
    On(L"FormActivate", [this] { FormActivate(); });
    On(L"TransparentButton1Click", [this] { TransparentButton1Click(); });
    On(L"buttonIgnorerClick", [this] { buttonIgnorerClick(); });
    Create(layouts::kNettoyageDlg);
    FindControls(*this);
}

void TNettoyageDlg::FormActivate() {
    Reset();
}

void TNettoyageDlg::TransparentButton1Click() {
    // Run calls this once with its own local view, before the sweep starts, so the reference kept
    // by the addition stays valid throughout.
    Run(TRunKind::Cleaning, [](TSweepView& view) {
        return CleaningAddition(view,
                                {.deleteFile = DeleteInfectedFile, .removeAutorun = RemoveAutorunEntry});
    });
}

void TNettoyageDlg::buttonIgnorerClick() {
    Close();
}
