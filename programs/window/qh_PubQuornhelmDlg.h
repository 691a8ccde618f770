// The advice dialog, shown when leaving unless the maker's product runs:
// recommends the product and opens its download page from the link label.
#pragma once

#include <windows.h>

#include <functional>

#include "button_win.h"
#include "form_win.h"
#include "group_box_win.h"
#include "label_win.h"

// The build settings of programs/window/CMakeLists.txt.
inline constexpr const wchar_t* ProductWebAddress = L"" SCOURWELL_PRODUCT_WEB_ADDRESS;
inline constexpr const wchar_t* DownloadPageAddress = L"" SCOURWELL_DOWNLOAD_PAGE_ADDRESS;

class TPubQuornhelmDlg : public ui::Form {
  public:
    TPubQuornhelmDlg();

    ui::GroupBox* GroupBox1 = nullptr;
    ui::Label* Label1 = nullptr;
    ui::Label* Label2 = nullptr;
    ui::Label* Label3 = nullptr;
    ui::Button* buttonQuitter = nullptr;

    // "&OK": closes the dialog, which ends its modal showing.
    void buttonIgnorerClick();
    // The link: asks the shell to open DownloadPageAddress; the result is not looked at.
    void Label3Click();

    // The shell's ShellExecuteW; the window tests put a recorder in its place.
    std::function<void(HWND owner, const wchar_t* verb, const wchar_t* file, int show)> shellExecute;
};

// The one advice dialog, created at start-up.
extern TPubQuornhelmDlg* PubQuornhelmDlg;
