/*
 * Connects the advice dialog's controls and click handlers to their layout names, then creates it
 * from the layout. The link goes through a replaceable function that calls the shell by default.
 */
#include "qh_PubQuornhelmDlg.h"

#include <shellapi.h>

#include "qh_PubQuornhelmDlg_layout.h"

TPubQuornhelmDlg* PubQuornhelmDlg = nullptr;

TPubQuornhelmDlg::TPubQuornhelmDlg()
    : shellExecute([](HWND owner, const wchar_t* verb, const wchar_t* file, int show) {
          // The two null arguments pass no parameters and no working directory.
          ShellExecuteW(owner, verb, file, nullptr, nullptr, show);
      }) {
    Field(L"GroupBox1", GroupBox1);
    Field(L"Label1", Label1);
    Field(L"Label2", Label2);
    Field(L"Label3", Label3);
    Field(L"buttonQuitter", buttonQuitter);
    On(L"buttonIgnorerClick", [this] { buttonIgnorerClick(); });
    On(L"Label3Click", [this] { Label3Click(); });
    Create(layouts::kPubQuornhelmDlg);
}

void TPubQuornhelmDlg::buttonIgnorerClick() {
    Close();
}

void TPubQuornhelmDlg::Label3Click() {
    shellExecute(Handle(), L"open", DownloadPageAddress, SW_SHOW);
}
