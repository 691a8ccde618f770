// Two small forms of the tests' own, built from layouts by the same builder as the
// program's windows: a main window and a modal dialog.
#pragma once

#include <stdexcept>
#include <string>

#include "button_win.h"
#include "form_win.h"
#include "label_win.h"
#include "memo_win.h"

namespace uitest {

using ui::ControlLayout;
using ui::Kind;

// Red is in the high byte: 0x10, 0x6B and 0xAD are the 16, 107 and 173 that the colour test
// expects. A COLORREF holds the same colour as 0xAD6B10, so this value cannot stand in for one.
inline constexpr ui::Rgb kBlue = 0x106BAD;

// The logo bitmap's id in resources/resource.h; present when the tests link the
// program's resources.
inline constexpr int kLogoBitmapId = 101;

// The name and event strings are repeated in TestMain's constructor, so a rename has to be made in
// both places. Tests also depend on what is left out: Label1 has no colour, and Image1's 10 by 10
// is deliberately not the picture's size.
inline constexpr ControlLayout kMainControls[] = {
    {.name = L"buttonOpen",
     .kind = Kind::Button,
     .left = 16,
     .top = 16,
     .width = 120,
     .height = 28,
     .caption = L"&Ouvrir",
     .tabOrder = 0,
     .hint = L"Ouvre le dialogue",
     .cursor = ui::Cursor::Hand,
     .event = L"OpenClick"},
    {.name = L"Label1",
     .kind = Kind::Label,
     .left = 16,
     .top = 80,
     .width = 100,
     .height = 13,
     .caption = L"Sans bulle",
     .autoSize = true},
    {.name = L"Image1",
     .kind = Kind::Image,
     .left = 150,
     .top = 40,
     .width = 10,
     .height = 10,
     .autoSize = true,
     .resourceId = kLogoBitmapId},
};

inline constexpr ui::FormLayout kMainLayout{.name = L"TestMain",
                                            .caption = L"Fenêtre principale",
                                            .clientWidth = 300,
                                            .clientHeight = 200,
                                            .frame = ui::Frame::ToolWindow,
                                            .controls = kMainControls,
                                            .activateEvent = L"FormActivate"};

// A control with a parent is placed from that parent's corner: Label1 at 16, 24 in a group box at
// 8, 8 lies at 24, 32 in the dialog. Tab order likewise counts among siblings, which is why
// GroupBox1 and Memo1 can both have 0. The controls inside the group box have no hint, and the
// hint test needs that to see the group's hint.
inline constexpr ControlLayout kDialogControls[] = {
    {.name = L"GroupBox1",
     .kind = Kind::GroupBox,
     .left = 8,
     .top = 8,
     .width = 304,
     .height = 160,
     .caption = L"Groupe",
     .color = kBlue,
     .tabOrder = 0,
     .hint = L"Bulle du groupe"},
    {.name = L"Label1",
     .kind = Kind::Label,
     .parent = L"GroupBox1",
     .left = 16,
     .top = 24,
     .width = 40,
     .height = 13,
     .caption = L"Étiquette",
     .color = kBlue,
     .bold = true,
     .autoSize = true},
    {.name = L"Label2",
     .kind = Kind::Label,
     .parent = L"GroupBox1",
     .left = 16,
     .top = 44,
     .width = 270,
     .height = 30,
     .caption = L"Un texte assez long pour passer à la ligne dans son cadre fixe.",
     .color = kBlue,
     .wordWrap = true},
    {.name = L"Memo1",
     .kind = Kind::Memo,
     .parent = L"GroupBox1",
     .left = 16,
     .top = 80,
     .width = 270,
     .height = 64,
     .caption = L"ligne 1\r\nligne 2\r\nligne 3",
     .color = kBlue,
     .tabOrder = 0},
    {.name = L"buttonThrow",
     .kind = Kind::Button,
     .left = 8,
     .top = 180,
     .width = 100,
     .height = 25,
     .caption = L"&Erreur",
     .tabOrder = 1,
     .hint = L"Lance une erreur",
     .event = L"ThrowClick"},
    {.name = L"buttonClose",
     .kind = Kind::Button,
     .left = 212,
     .top = 180,
     .width = 100,
     .height = 25,
     .caption = L"&Fermer",
     .tabOrder = 2,
     .hint = L"Fermer",
     .event = L"CloseClick"},
};

// The width leaves the same margin of 8 on both sides: the group box and buttonClose both end at
// 312 of 320.
inline constexpr ui::FormLayout kDialogLayout{.name = L"TestDialog",
                                              .caption = L"Dialogue",
                                              .clientWidth = 320,
                                              .clientHeight = 216,
                                              .frame = ui::Frame::Dialog,
                                              .controls = kDialogControls,
                                              .activateEvent = L"FormActivate"};

class TestMain : public ui::Form {
  public:
    // Create receives only the layout, so the pointers and handlers that its strings refer to are
    // registered first. The handlers capture this, so the form has to stay at the same address
    // while they can run.
    TestMain() {
        Field(L"buttonOpen", buttonOpen);
        On(L"OpenClick", [this] { ++opened; });
        On(L"FormActivate", [this] { ++activations; });
        Create(kMainLayout);
    }
    // Set by the time the constructor ends; tests use it without a null check. The initialiser
    // runs before the constructor's body and so cannot undo that.
    ui::Button* buttonOpen = nullptr;
    int opened = 0;
    int activations = 0;
};

class TestDialog : public ui::Form {
  public:
    // GroupBox1 and Label2 are given no member here; tests reach the group box through
    // FindControl.
    TestDialog() {
        Field(L"Label1", Label1);
        Field(L"Memo1", Memo1);
        Field(L"buttonThrow", buttonThrow);
        Field(L"buttonClose", buttonClose);
        On(L"ThrowClick", [this] {
            // Counted before the throw, since nothing after it would run. The message is read at
            // the click, so a test may change errorMessage after building the form.
            ++throws;
            throw std::runtime_error(errorMessage);
        });
        On(L"CloseClick", [this] {
            // Counts only closings through the button. WM_CLOSE and the close box end the showing
            // without passing here, so closes stays 0 for them.
            ++closes;
            Close();
        });
        On(L"FormActivate", [this] { ++activations; });
        Create(kDialogLayout);
    }
    ui::Label* Label1 = nullptr;
    ui::Memo* Memo1 = nullptr;
    ui::Button* buttonThrow = nullptr;
    ui::Button* buttonClose = nullptr;
    std::string errorMessage = "Erreur";
    int throws = 0;
    int closes = 0;
    int activations = 0;
};

}  // namespace uitest
