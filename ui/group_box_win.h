// Group box: a BUTTON with BS_GROUPBOX whose frame and coloured title we paint, since
// a themed group box ignores the colour its parent gives. Its children are real
// children of it, so it hands their notifications on to them.
#pragma once

#include "control_win.h"

namespace ui {

class GroupBox : public Control {
  protected:
    const wchar_t* ClassName() const override { return L"BUTTON"; }
    DWORD Style(const ControlLayout&) const override { return BS_GROUPBOX | WS_CLIPCHILDREN; }
    DWORD ExStyle() const override { return WS_EX_CONTROLPARENT; }
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

  private:
    void Paint();
};

}  // namespace ui
