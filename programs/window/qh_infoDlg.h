// The information sheet about the worm, opened by the main window's
// "&Infos virus". Static: it only closes itself.
#pragma once

#include "button_win.h"
#include "form_win.h"
#include "group_box_win.h"
#include "label_win.h"
#include "memo_win.h"

class TInfoDlg : public ui::Form {
  public:
    TInfoDlg();

    ui::GroupBox* GroupBox1 = nullptr;
    ui::Label* Label1 = nullptr;
    ui::Label* Label2 = nullptr;
    ui::Label* Label3 = nullptr;
    ui::Label* Label4 = nullptr;
    ui::Label* Label5 = nullptr;
    ui::Label* Label6 = nullptr;
    ui::Label* Label8 = nullptr;
    ui::Label* Label9 = nullptr;
    ui::Label* Label11 = nullptr;
    ui::Label* Label12 = nullptr;
    ui::Label* Label13 = nullptr;
    ui::Memo* Memo1 = nullptr;
    ui::Button* buttonQuitter = nullptr;

    // "&Fermer": closes the sheet, which ends its modal showing.
    void buttonIgnorerClick();
};

// The one information sheet, created at start-up.
extern TInfoDlg* InfoDlg;
