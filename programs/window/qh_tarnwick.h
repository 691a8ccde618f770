// The main window: the logo, a presentation of the tool, the information panel
// `Info` (welcome text, then the hint of the control under the pointer) and four
// buttons that open the detection dialog, the cleaning dialog, the information
// sheet, and leave.
#pragma once

#include "button_win.h"
#include "form_win.h"
#include "group_box_win.h"
#include "image_win.h"
#include "label_win.h"

// Written into Info at the window's first activation; CR LF breaks, no final one.
inline constexpr const wchar_t* kWelcomeText =
    L"Pour vérifier si votre PC est infecté par le virus Blackmal.E cliquez sur Détection\r\n"
    L"\r\n"
    L"Pour détruire le virus Blackmal.E (et ses variantes) cliquez sur Nettoyage\r\n"
    L"\r\n"
    L"Pour avoir des informations sur le virus Blackmal.E cliquez sur Infos Virus";

// The mutex the maker's full antivirus product holds while it runs.
inline constexpr const wchar_t* kProductMutexName = L"Brindlecove";

// CreateMutexW, or a test's stand-in for it.
using TCreateMutex = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);

// Creates the product's mutex, or opens it when it exists; true when it existed. The
// handle stays open until the process ends (see TransparentButton4Click).
bool ProductMutexExisted(TCreateMutex create = &CreateMutexW);

class TTarnwickMain : public ui::Form {
  public:
    TTarnwickMain();

    ui::GroupBox* GroupBox1 = nullptr;
    ui::Label* Label1 = nullptr;
    ui::Label* Label2 = nullptr;
    ui::Label* Label3 = nullptr;
    ui::GroupBox* GroupBox2 = nullptr;
    ui::Label* Info = nullptr;
    ui::Image* Image1 = nullptr;
    ui::Button* buttonDetection = nullptr;
    ui::Button* buttonNettoyage = nullptr;
    ui::Button* buttonInfo = nullptr;
    ui::Button* buttonQuitter = nullptr;

    // Activation: writes the welcome text. The layer raises it once, at the
    // window's first activation.
    void FormActivate();
    // "&Quitter": the leaving sequence. Unless the product's mutex already existed,
    // the advice dialog comes first; then the window closes, which ends the program.
    void TransparentButton4Click();
    // "&Infos virus": the information sheet, modally.
    void TransparentButton3Click();
    // Creation: makes ShowHint the application's hint event.
    void FormCreate();
    // The application's hint event: Info shows the current hint, the empty one too.
    void ShowHint();
    // "&Détection": the detection dialog, modally.
    void TransparentButton1Click();
    // "&Nettoyage": the cleaning dialog, modally.
    void TransparentButton2Click();
};

// The one main window, created first at start-up.
extern TTarnwickMain* TarnwickMain;
