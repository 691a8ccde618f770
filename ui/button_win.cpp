#include "button_win.h"

#include "ascii_case.h"
#include "gdi_win.h"

namespace ui {

void Button::Click() {
    SendMessageW(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), BN_CLICKED),
                 reinterpret_cast<LPARAM>(hwnd_));
}

bool Button::HasAccessLetter(wchar_t letter) const {
    const std::wstring caption = Caption();
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != L'&')
            continue;
        if (caption[i + 1] == L'&') {
            ++i;
            continue;
        }
        return AsciiUpper(caption[i + 1]) == AsciiUpper(letter);
    }
    return false;
}

void Button::OnCommand(WORD code) {
    if (code == BN_CLICKED && onClick && CanAct())
        onClick();
}

// BM_CLICK, or a BN_CLICKED sent by another program, reaches a button whatever state it
// is in; and disabling a window leaves its buttons enabled, so a dialog that disables
// the main window does not stop them alone.
bool Button::CanAct() const {
    return IsWindowEnabled(hwnd_) && IsWindowEnabled(GetAncestor(hwnd_, GA_ROOT));
}

LRESULT Button::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_MOUSEMOVE:
            if (!hot_) {
                hot_ = true;
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd_, 0};
                TrackMouseEvent(&track);
                InvalidateRect(hwnd_, nullptr, FALSE);
            }
            break;
        case WM_MOUSELEAVE:
            hot_ = false;
            InvalidateRect(hwnd_, nullptr, FALSE);
            break;
        case WM_LBUTTONDBLCLK:
            // An owner-drawn BUTTON reports a double click instead of a second click;
            // a push button presses again.
            return CallBase(WM_LBUTTONDOWN, wp, lp);
        default:
            break;
    }
    return Control::HandleMessage(msg, wp, lp);
}

void Button::OnDrawItem(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    const bool pressed = item.itemState & ODS_SELECTED;
    const bool disabled = item.itemState & ODS_DISABLED;
    const bool focused = item.itemState & ODS_FOCUS;
    const COLORREF face = pressed ? RGB(204, 228, 247) : hot_ ? RGB(229, 241, 251) : RGB(240, 240, 240);
    const COLORREF edge = pressed             ? RGB(0, 84, 153)
                          : (hot_ || focused) ? RGB(0, 120, 215)
                                              : RGB(173, 173, 173);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    GdiObject<HBRUSH> brush(CreateSolidBrush(face));
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, edge));
    {
        Selected b(dc, brush.Get());
        Selected p(dc, pen.Get());
        RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, Scale(4), Scale(4));
    }
    const std::wstring caption = Caption();
    RECT text = rect;
    if (pressed)
        OffsetRect(&text, 1, 1);
    Selected font(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT) : TextColor());
    // Without DT_HIDEPREFIX the access letter is always underlined.
    DrawTextW(dc, caption.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (focused) {
        InflateRect(&rect, -Scale(3), -Scale(3));
        DrawFocusRect(dc, &rect);
    }
}

}  // namespace ui
