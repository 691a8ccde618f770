// Memo: a read-only multi-line EDIT with a vertical scroll bar; long lines wrap at its
// width; the text can be selected and copied but not changed.
#pragma once

#include "control_win.h"

namespace ui {

class Memo : public Control {
  protected:
    const wchar_t* ClassName() const override { return L"EDIT"; }
    DWORD Style(const ControlLayout&) const override {
        return ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP;
    }
    DWORD ExStyle() const override { return WS_EX_CLIENTEDGE; }
    // A read-only EDIT asks for WM_CTLCOLORSTATIC; it keeps the window colour.
    LRESULT OnCtlColor(HDC dc) override {
        SetTextColor(dc, TextColor());
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
};

}  // namespace ui
