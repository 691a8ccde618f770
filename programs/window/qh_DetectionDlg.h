// The detection dialog: looks through the four folders for infected files and lists
// them, changing nothing. Opened modally by the main window's "&Détection".
#pragma once

#include "run_dialog_win.h"

class TDetectionDlg : public TRunDialog {
  public:
    TDetectionDlg();
};

// The one detection dialog, created at start-up.
extern TDetectionDlg* DetectionDlg;
