// Layout of the advice dialog TPubQuornhelmDlg: 96-dpi pixels, relative to
// the parent. SCOURWELL_PRODUCT_WEB_ADDRESS is a build setting (programs/window/CMakeLists.txt).
#pragma once

#include "layout.h"

namespace layouts {

// Red is the highest of the three bytes. A Win32 COLORREF keeps red in the lowest, so the same
// number read as one would mean red 173, green 107, blue 16.
inline constexpr ui::Rgb kAdviceBlue = 0x106BAD;   // (16, 107, 173)
// In this table only Label3 takes it; together with bold, underline and the hand cursor it makes
// the label look like a link.
inline constexpr ui::Rgb kAdviceGreen = 0x83A601;  // (131, 166, 1)

// Label3 at left 104 stands at 112 in the form, since its group box starts at 8. The labels are
// stacked by hand: Label1 ends at 32 + 49 = 81, Label2 runs from 88 to 113 and Label3 starts at
// 119, so a caption that needs more lines means moving those below it.
// SCOURWELL_PRODUCT_WEB_ADDRESS must expand to a string literal, as it is joined to the caption's
// literal at compile time.
inline constexpr ui::ControlLayout kPubQuornhelmDlgControls[] = {
    {.name = L"GroupBox1",
     .kind = ui::Kind::GroupBox,
     .left = 8,
     .top = 8,
     .width = 473,
     .height = 185,
     .caption = L"",
     .color = kAdviceBlue,
     .tabOrder = 0},
    {.name = L"Label1",
     .kind = ui::Kind::Label,
     .parent = L"GroupBox1",
     .left = 24,
     .top = 32,
     .width = 417,
     .height = 49,
     .caption = L"Pour protéger efficacement votre PC des virus comme Blackmal, nous vous conseillons "
                L"d''installer un antivirus intelligent capable de détecter ce type de virus et qui résiste "
                L"à ses attaques.",
     .color = kAdviceBlue,
     .wordWrap = true},
    {.name = L"Label2",
     .kind = ui::Kind::Label,
     .parent = L"GroupBox1",
     .left = 24,
     .top = 88,
     .width = 417,
     .height = 25,
     .caption = L"Vous pouvez télécharger l'antivirus Brindlecove Pro sur " SCOURWELL_PRODUCT_WEB_ADDRESS,
     .color = kAdviceBlue,
     .wordWrap = true},
    {.name = L"Label3",
     .kind = ui::Kind::Label,
     .parent = L"GroupBox1",
     .left = 104,
     .top = 119,
     .width = 288,
     .height = 13,
     .caption = L"Télécharger la version gratuite de Brindlecove Pro",
     .color = kAdviceGreen,
     .bold = true,
     .underline = true,
     .autoSize = true,
     .cursor = ui::Cursor::Hand,
     .event = L"Label3Click"},
    {.name = L"buttonQuitter",
     .kind = ui::Kind::Button,
     .left = 190,
     .top = 201,
     .width = 110,
     .height = 25,
     .caption = L"&OK",
     .tabOrder = 1,
     .hint = L"Fermer ce programme",
     .cursor = ui::Cursor::Hand,
     .event = L"buttonIgnorerClick"},
};

// The button's middle is 190 + 110 / 2 = 245, half of clientWidth, so changing one width alone
// puts it off centre. It ends at 201 + 25 = 226, which leaves 8 pixels below.
inline constexpr ui::FormLayout kPubQuornhelmDlg{.name = L"PubQuornhelmDlg",
                                                 .caption = L"Conseil",
                                                 .clientWidth = 490,
                                                 .clientHeight = 234,
                                                 .frame = ui::Frame::SingleNoButtons,
                                                 .controls = kPubQuornhelmDlgControls};

}  // namespace layouts
