#include "report_memo_win.h"

#include "gdi_win.h"

namespace ui {

std::wstring WithCrLf(std::wstring_view text) {
    std::wstring shown;
    shown.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        shown += text[i];
        if (text[i] == L'\r' && (i + 1 == text.size() || text[i + 1] != L'\n')) {
            shown += L'\n';
        }
    }
    return shown;
}

void ReportMemo::Created(const ControlLayout& layout) {
    // The text starts where a label's would, at the box's edge.
    SendMessageW(hwnd_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    // An EDIT holds about 32,000 characters unless told otherwise, and a report of a
    // few hundred hits is longer: 0 lifts the limit as far as the control allows.
    SendMessageW(hwnd_, EM_SETLIMITTEXT, 0, 0);
    SetText(layout.caption);
}

void ReportMemo::SetText(const std::wstring& text) {
    text_ = text;
    SetWindowTextW(hwnd_, WithCrLf(text_).c_str());
    FitScrollBar();
}

void ReportMemo::Append(const std::wstring& text) {
    text_ += text;
    const LPARAM end = GetWindowTextLengthW(hwnd_);
    SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageW(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(WithCrLf(text).c_str()));
    FitScrollBar();
    SendMessageW(hwnd_, EM_SCROLLCARET, 0, 0);
}

void ReportMemo::Repaint() {
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
}

// Shows the scroll bar while there are more lines than the box holds, hides it
// otherwise. Lines wrapped beside a shown bar are never fewer than without it, so the
// choice is stable.
void ReportMemo::FitScrollBar() {
    const auto lines = SendMessageW(hwnd_, EM_GETLINECOUNT, 0, 0);
    RECT client{};
    GetClientRect(hwnd_, &client);
    TEXTMETRICW metrics{};
    HDC dc = GetDC(hwnd_);
    {
        Selected font(dc, Font());
        GetTextMetricsW(dc, &metrics);
    }
    ReleaseDC(hwnd_, dc);
    const bool needed = metrics.tmHeight > 0 && lines * metrics.tmHeight > client.bottom;
    const bool shown = (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VSCROLL) != 0;
    if (needed != shown) {
        ShowScrollBar(hwnd_, SB_VERT, needed);
    }
}

}  // namespace ui
