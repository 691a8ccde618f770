/*
 * Ties the information sheet's controls and its one click handler to their layout names, then
 * creates it from the layout.
 */
#include "qh_infoDlg.h"

#include "qh_infoDlg_layout.h"

TInfoDlg* InfoDlg = nullptr;

TInfoDlg::TInfoDlg() {
    Field(L"GroupBox1", GroupBox1);
    Field(L"Label1", Label1);
    Field(L"Label2", Label2);
    Field(L"Label3", Label3);
    Field(L"Label4", Label4);
    Field(L"Label5", Label5);
    Field(L"Label6", Label6);
    // The label numbers skip 7 and 10, here as in the class.
    Field(L"Label8", Label8);
    Field(L"Label9", Label9);
    Field(L"Label11", Label11);
    Field(L"Label12", Label12);
    Field(L"Label13", Label13);
    Field(L"Memo1", Memo1);
    Field(L"buttonQuitter", buttonQuitter);
    On(L"buttonIgnorerClick", [this] { buttonIgnorerClick(); });
    Create(layouts::kInfoDlg);
}

void TInfoDlg::buttonIgnorerClick() {
    Close();
}
