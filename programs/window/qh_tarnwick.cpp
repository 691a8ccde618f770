#include "qh_tarnwick.h"

#include <windows.h>

#include "application_win.h"
#include "qh_DetectionDlg.h"
#include "qh_PubQuornhelmDlg.h"
#include "qh_infoDlg.h"
#include "qh_nettoyageDlg.h"
#include "qh_tarnwick_layout.h"

TTarnwickMain* TarnwickMain = nullptr;

TTarnwickMain::TTarnwickMain() {
    Field(L"GroupBox1", GroupBox1);
    Field(L"Label1", Label1);
    Field(L"Label2", Label2);
    Field(L"Label3", Label3);
    Field(L"GroupBox2", GroupBox2);
    Field(L"Info", Info);
    Field(L"Image1", Image1);
    Field(L"buttonDetection", buttonDetection);
    Field(L"buttonNettoyage", buttonNettoyage);
    Field(L"buttonInfo", buttonInfo);
    Field(L"buttonQuitter", buttonQuitter);
    On(L"FormActivate", [this] { FormActivate(); });
    On(L"TransparentButton4Click", [this] { TransparentButton4Click(); });
    On(L"TransparentButton3Click", [this] { TransparentButton3Click(); });
    On(L"FormCreate", [this] { FormCreate(); });
    On(L"TransparentButton1Click", [this] { TransparentButton1Click(); });
    On(L"TransparentButton2Click", [this] { TransparentButton2Click(); });
    Create(layouts::kTarnwickMain);
}

void TTarnwickMain::FormActivate() {
    Info->SetCaption(kWelcomeText);
}

bool ProductMutexExisted(TCreateMutex create) {
    // The handle is deliberately neither kept nor closed: this process holds the
    // mutex open until it ends, so that a second copy leaving meanwhile sees the
    // product as running and skips the advice. The system closes it at exit.
    // The last error is cleared first: CreateMutexW is documented to set it when the
    // mutex existed, not to clear it when it creates one.
    SetLastError(ERROR_SUCCESS);
    create(nullptr, FALSE, kProductMutexName);
    return GetLastError() == ERROR_ALREADY_EXISTS;
}

void TTarnwickMain::TransparentButton4Click() {
    if (!ProductMutexExisted())
        PubQuornhelmDlg->ShowModal();
    Close();
}

void TTarnwickMain::TransparentButton3Click() {
    InfoDlg->ShowModal();
}

void TTarnwickMain::FormCreate() {
    ui::Application::Instance().onHint = [this] { ShowHint(); };
}

void TTarnwickMain::ShowHint() {
    Info->SetCaption(ui::Application::Instance().Hint());
}

void TTarnwickMain::TransparentButton1Click() {
    DetectionDlg->ShowModal();
}

void TTarnwickMain::TransparentButton2Click() {
    NettoyageDlg->ShowModal();
}
