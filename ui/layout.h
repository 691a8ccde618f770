// Declarative window layouts: one FormLayout per window, read by Form::Create.
// Plain data without <windows.h>, so a layout file is a table and a test can hold
// each control's rectangle against it. Positions and sizes are 96-dpi pixels.
#pragma once

#include <cstdint>
#include <span>

namespace ui {

// ReportMemo: a borderless read-only text box for a report the program writes.
enum class Kind { Label, GroupBox, Image, Memo, ReportMemo, Button };

// Dialog: fixed dialog frame, close box only. ToolWindow: thin title bar, close box
// only. SingleNoButtons: fixed single frame, no system menu and no close box.
enum class Frame { Dialog, ToolWindow, SingleNoButtons };

enum class Cursor { Default, Hand };

// 0xRRGGBB, or kWindowText for the system window-text colour.
using Rgb = std::uint32_t;
inline constexpr Rgb kWindowText = 0xFF000000u;

struct ControlLayout {
    const wchar_t* name = L"";
    Kind kind = Kind::Label;
    const wchar_t* parent = nullptr;  // nullptr: the form itself; listed before its children
    int left = 0, top = 0, width = 0, height = 0;
    const wchar_t* caption = L"";
    Rgb color = kWindowText;
    bool bold = false;
    bool underline = false;
    bool wordWrap = false;
    bool autoSize = false;  // labels: take the size of the text; images: of the picture
    int tabOrder = -1;      // among the parent's children; -1: not in the tab order
    const wchar_t* hint = L"";
    Cursor cursor = Cursor::Default;
    const wchar_t* event = nullptr;  // click handler's name, bound by the form
    int resourceId = 0;              // images: bitmap resource id
};

struct FormLayout {
    const wchar_t* name = L"";
    const wchar_t* caption = L"";
    int clientWidth = 0, clientHeight = 0;
    Frame frame = Frame::Dialog;
    std::span<const ControlLayout> controls;
    const wchar_t* createEvent = nullptr;
    const wchar_t* activateEvent = nullptr;
};

}  // namespace ui
