// Report memo: a borderless read-only multi-line EDIT for a text the program writes
// piece by piece, such as a run's report. The program's text keeps its own line
// breaks, lone "\r"s, and is shown with the CR LF an EDIT needs to break a line. A
// vertical scroll bar shows only while the text is taller than the box; appending
// keeps the newest line in view. The text can be selected and copied, not changed.
// Not a tab stop: the buttons around it keep the keyboard.
#pragma once

#include <string_view>

#include "control_win.h"

namespace ui {

// Each "\r" not followed by "\n" gets one.
std::wstring WithCrLf(std::wstring_view text);

class ReportMemo : public Control {
  public:
    // The text as the program wrote it.
    const std::wstring& Text() const { return text_; }
    void SetText(const std::wstring& text);
    void Append(const std::wstring& text);
    // Paints the box now rather than at the next WM_PAINT.
    void Repaint();

  protected:
    const wchar_t* ClassName() const override { return L"EDIT"; }
    DWORD Style(const ControlLayout&) const override {
        return ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL;
    }
    void Created(const ControlLayout& layout) override;

  private:
    void FitScrollBar();

    std::wstring text_;
};

}  // namespace ui
