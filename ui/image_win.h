// Image: a STATIC with SS_BITMAP showing a bitmap resource; it takes the size of its
// picture. SS_NOTIFY lets the hint line see it.
#pragma once

#include "control_win.h"
#include "gdi_win.h"

namespace ui {

class Image : public Control {
  protected:
    const wchar_t* ClassName() const override { return L"STATIC"; }
    DWORD Style(const ControlLayout&) const override { return SS_BITMAP | SS_NOTIFY; }
    void Created(const ControlLayout& layout) override {
        if (layout.resourceId == 0)
            return;
        bitmap_ = GdiObject<HBITMAP>(
            static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(layout.resourceId),
                                            IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));
        if (bitmap_.Get())
            SendMessageW(hwnd_, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap_.Get()));
    }
    void OnCommand(WORD code) override {
        if (code == STN_CLICKED && onClick)
            onClick();
    }

  private:
    GdiObject<HBITMAP> bitmap_;
};

}  // namespace ui
