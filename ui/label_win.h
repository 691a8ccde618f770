// Label: a STATIC with SS_NOTIFY (so the hint line and clicks see it) and SS_NOPREFIX
// (a "&" in a path or a report is shown as it is). Colour, bold and underline come
// from the layout; it can size itself to its text. A lone "\r" breaks the line.
#pragma once

#include "control_win.h"

namespace ui {

class Label : public Control {
  public:
    void SetCaption(const std::wstring& text);
    // Paints the label now rather than at the next WM_PAINT.
    void Repaint();

  protected:
    const wchar_t* ClassName() const override { return L"STATIC"; }
    DWORD Style(const ControlLayout& layout) const override;
    void Created(const ControlLayout& layout) override;
    void OnCommand(WORD code) override;

  private:
    void FitText();

    bool autoSize_ = false;
    bool wordWrap_ = false;
};

}  // namespace ui
