// The cleaning dialog: finds the infected files as the detection does, erases each
// one and removes the start-up entry that launches it, and keeps the report of each
// under its verdict. Opened modally by the main window's "&Nettoyage".
#pragma once

#include "form_win.h"
#include "removal_win.h"
#include "run_dialog_win.h"

class TNettoyageDlg : public ui::Form, public TRunControls {
  public:
    TNettoyageDlg();

    // Every opening: the prompt, no current file, both counts at 0.
    void FormActivate();
    // "&Nettoyer": one cleaning run, ended by its verdict.
    void TransparentButton1Click();
    // "&Fermer": closes the dialog; during a run, once the verdict is shown.
    void buttonIgnorerClick();
};

// The one cleaning dialog, created at start-up.
extern TNettoyageDlg* NettoyageDlg;
