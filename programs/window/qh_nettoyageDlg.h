// The cleaning dialog: finds the infected files as the detection does, erases each
// one and removes the start-up entry that launches it, and keeps the report of each
// under its verdict. Opened modally by the main window's "&Nettoyage".
#pragma once

#include "run_dialog_win.h"

class TNettoyageDlg : public TRunDialog {
  public:
    TNettoyageDlg();
};

// The one cleaning dialog, created at start-up.
extern TNettoyageDlg* NettoyageDlg;
