// Push button: a real BUTTON with BS_OWNERDRAW, so focus, Space, BN_CLICKED and
// BM_CLICK come from the class; we paint a flat modern face from the item state, with
// a hot state while the pointer is over it. Enter and the access letter reach it
// through the application's message loop (Application::HandleKeys). A click, however
// it comes, does nothing while the button or its window is disabled.
#pragma once

#include "control_win.h"

namespace ui {

class Button : public Control {
  public:
    // Raises the click exactly as the class does: BN_CLICKED to the parent.
    void Click();
    bool HasAccessLetter(wchar_t letter) const;

  protected:
    const wchar_t* ClassName() const override { return L"BUTTON"; }
    DWORD Style(const ControlLayout&) const override { return BS_OWNERDRAW | WS_TABSTOP; }
    void OnCommand(WORD code) override;
    void OnDrawItem(const DRAWITEMSTRUCT& item) override;
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

  private:
    // Whether a click may act: the button and its top-level window are enabled.
    bool CanAct() const;

    bool hot_ = false;
};

}  // namespace ui
