// The layout the detection and cleaning dialogs share: 96-dpi pixels, relative to the
// parent. The two differ only in the texts of RunDialogTexts.
#pragma once

#include <array>

#include "layout.h"

namespace layouts {

// The hex digits run red, green, blue from the high end: 0x10 is 16, 0x6B is 107, 0xAD is 173. A
// Win32 COLORREF has red in its low byte, so such a value can't be pasted here as is.
inline constexpr ui::Rgb kRunBlue = 0x106BAD;  // (16, 107, 173)

// Holds bare pointers and owns no text; string literals suit it, as they last for the whole
// program. Designated initialisers must follow this member order, and a member left out becomes
// null.
struct RunDialogTexts {
    const wchar_t* progressPanel;  // GroupBox1's title
    const wchar_t* prompt;         // the status area's design-time text
    const wchar_t* runButton;      // buttonDetection's caption
    const wchar_t* runHint;        // and its hint
};

// Builds the table by value, the texts filling four slots. Positions add up through the parent:
// S1, at 120 in GroupBox1, which is at 8, starts 128 pixels from the form's left edge. The size 11
// must match the entries: one more fails to compile, while one fewer silently leaves a default
// control at the end. LNb has 16 pixels to grow before it meets Label2 (32 + 24 = 56, against 72).
inline constexpr std::array<ui::ControlLayout, 11> RunDialogControls(const RunDialogTexts& texts) {
    // The outer braces are for std::array and the inner ones for the array inside it. A member
    // that an entry doesn't name keeps its default.
    return {{
        {.name = L"GroupBox1",
         .kind = ui::Kind::GroupBox,
         .left = 8,
         .top = 8,
         .width = 465,
         .height = 129,
         .caption = texts.progressPanel,
         .color = kRunBlue,
         .tabOrder = 0},
        {.name = L"Label1",
         .kind = ui::Kind::Label,
         .parent = L"GroupBox1",
         .left = 32,
         .top = 32,
         .width = 83,
         .height = 13,
         .caption = L"Analyse du fichier",
         .color = kRunBlue},
        {.name = L"S1",
         .kind = ui::Kind::Label,
         .parent = L"GroupBox1",
         .left = 120,
         .top = 32,
         .width = 16,
         .height = 13,
         .caption = L"S1",
         .color = kRunBlue,
         .bold = true,
         .autoSize = true},
        {.name = L"LNb",
         .kind = ui::Kind::Label,
         .parent = L"GroupBox1",
         .left = 32,
         .top = 53,
         .width = 24,
         .height = 13,
         .caption = L"LNb",
         .color = kRunBlue,
         .bold = true,
         .autoSize = true},
        {.name = L"Label2",
         .kind = ui::Kind::Label,
         .parent = L"GroupBox1",
         .left = 72,
         .top = 53,
         .width = 77,
         .height = 13,
         .caption = L"fichiers analysés",
         .color = kRunBlue},
        {.name = L"LVirus",
         .kind = ui::Kind::Label,
         .parent = L"GroupBox1",
         .left = 32,
         .top = 73,
         .width = 24,
         .height = 13,
         .caption = L"LNb",
         .color = kRunBlue,
         .bold = true,
         .autoSize = true},
        {.name = L"Label3",
         .kind = ui::Kind::Label,
         .parent = L"GroupBox1",
         .left = 72,
         .top = 73,
         .width = 90,
         .height = 13,
         .caption = L"fichiers contaminés",
         .color = kRunBlue},
        {.name = L"GroupBox2",
         .kind = ui::Kind::GroupBox,
         .left = 8,
         .top = 152,
         .width = 465,
         .height = 185,
         .caption = L"Statut",
         .color = kRunBlue,
         .tabOrder = 1},
        // The status area: a read-only text box with a scroll bar when the report is
        // taller than it, so that a long cleaning report can be read in full.
        {.name = L"Label4",
         .kind = ui::Kind::ReportMemo,
         .parent = L"GroupBox2",
         .left = 18,
         .top = 28,
         .width = 431,
         .height = 141,
         .caption = texts.prompt,
         .color = kRunBlue,
         .bold = true,
         .wordWrap = true},
        {.name = L"buttonDetection",
         .kind = ui::Kind::Button,
         .left = 114,
         .top = 347,
         .width = 110,
         .height = 25,
         .caption = texts.runButton,
         .tabOrder = 2,
         .hint = texts.runHint,
         .cursor = ui::Cursor::Hand,
         .event = L"TransparentButton1Click"},
        {.name = L"buttonQuitter",
         .kind = ui::Kind::Button,
         .left = 258,
         .top = 347,
         .width = 110,
         .height = 25,
         .caption = L"&Fermer",
         .tabOrder = 3,
         .hint = L"Fermer ce programme",
         .cursor = ui::Cursor::Hand,
         .event = L"buttonIgnorerClick"},
    }};
}

// The span doesn't own the controls, so their array has to outlive the layout. That is why the
// cleaning dialog first stores its array in a namespace-scope constant instead of passing the
// result of RunDialogControls directly.
inline constexpr ui::FormLayout RunDialogLayout(const wchar_t* name, const wchar_t* caption,
                                                std::span<const ui::ControlLayout> controls) {
    // The client size goes with the positions in RunDialogControls: the buttons span 114 to 368,
    // which leaves 114 on either side of 482, and end at 347 + 25 = 372, within 390.
    return {.name = name,
            .caption = caption,
            .clientWidth = 482,
            .clientHeight = 390,
            .frame = ui::Frame::Dialog,
            .controls = controls,
            .activateEvent = L"FormActivate"};
}

}  // namespace layouts
