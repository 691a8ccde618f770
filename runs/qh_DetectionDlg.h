// The detection dialog: looks through the four folders for infected files and lists
// them, changing nothing. Opened modally by the main window's "&Détection".
#pragma once

#include "folders_win.h"
#include "form_win.h"
#include "run_dialog_win.h"
#include "sweep.h"

class TDetectionDlg : public ui::Form, public TRunControls {
  public:
    TDetectionDlg();

    // Every opening: the prompt, no current file, both counts at 0.
    void FormActivate();
    // "&Détecter": one detection run, ended by its verdict.
    void TransparentButton1Click();
    // "&Fermer": closes the dialog; during a run, once the verdict is shown.
    void buttonIgnorerClick();
};

// The one detection dialog, created at start-up.
extern TDetectionDlg* DetectionDlg;
