#include "group_box_win.h"

#include "gdi_win.h"

namespace ui {

LRESULT GroupBox::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (Control::Reflect(msg, wp, lp, result))
        return result;
    switch (msg) {
        case WM_ERASEBKGND:
            return TRUE;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_SETTEXT:
        case WM_ENABLE: {
            // The class paints its own title on these; ours follows.
            const LRESULT r = CallBase(msg, wp, lp);
            InvalidateRect(hwnd_, nullptr, TRUE);
            return r;
        }
        default:
            return Control::HandleMessage(msg, wp, lp);
    }
}

// The look of a classic group box: an etched frame from the middle of the title line
// down, the title 8 px from the left on the background.
void GroupBox::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    RECT client;
    GetClientRect(hwnd_, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    Selected font(dc, Font());
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    RECT frame = client;
    frame.top = metrics.tmHeight / 2 - 1;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    const std::wstring text = Caption();
    if (!text.empty()) {
        RECT title{Scale(8), 0, client.right, metrics.tmHeight};
        DrawTextW(dc, text.c_str(), -1, &title, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, RGB(255, 255, 255));
        SetTextColor(dc, TextColor());
        DrawTextW(dc, text.c_str(), -1, &title, DT_SINGLELINE | DT_NOPREFIX);
    }
    EndPaint(hwnd_, &ps);
}

}  // namespace ui
