#include "label_win.h"

#include "gdi_win.h"

namespace ui {

DWORD Label::Style(const ControlLayout& layout) const {
    return SS_NOTIFY | SS_NOPREFIX | (layout.wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP);
}

void Label::Created(const ControlLayout& layout) {
    autoSize_ = layout.autoSize;
    wordWrap_ = layout.wordWrap;
    if (autoSize_)
        FitText();
}

void Label::SetCaption(const std::wstring& text) {
    SetWindowTextW(hwnd_, text.c_str());
    if (autoSize_)
        FitText();
}

void Label::Repaint() {
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // A label that shrank leaves text on its parent until the parent paints there.
    UpdateWindow(GetParent(hwnd_));
}

void Label::OnCommand(WORD code) {
    if (code == STN_CLICKED && onClick)
        onClick();
}

// Measures with the flags the STATIC draws with; an empty caption keeps the height of
// one line, as it would with a blank.
void Label::FitText() {
    std::wstring text = Caption();
    if (text.empty())
        text = L" ";
    RECT rect{};
    GetClientRect(hwnd_, &rect);
    UINT flags = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_LEFT;
    if (wordWrap_) {
        flags |= DT_WORDBREAK;
    } else {
        rect.right = 0;
    }
    rect.bottom = 0;
    HDC dc = GetDC(hwnd_);
    {
        Selected font(dc, Font());
        DrawTextW(dc, text.c_str(), -1, &rect, flags);
    }
    ReleaseDC(hwnd_, dc);
    SetWindowPos(hwnd_, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ui
