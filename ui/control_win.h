// The base of every control: a real child window of a standard class, subclassed so
// that it can carry a hint, a cursor, and get back the notifications its parent
// receives for it (WM_COMMAND, WM_DRAWITEM, WM_CTLCOLOR*).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "hint_owner_win.h"
#include "layout.h"

namespace ui {

class FontSet;

class Control : public HintOwner {
  public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Creates the window under `parent` with the layout's place, caption and look.
    void Create(HWND parent, int id, const ControlLayout& layout, const FontSet& fonts);

    HWND Handle() const { return hwnd_; }
    const std::wstring& Name() const { return name_; }
    std::wstring Caption() const;
    std::function<void()> onClick;

    // Our control for a window, or nullptr.
    static Control* FromHandle(HWND hwnd);
    // Hands a notification that a parent received to the control it concerns.
    // True when a control of ours took it; `result` is then the answer.
    static bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

  protected:
    Control() = default;
    virtual const wchar_t* ClassName() const = 0;
    virtual DWORD Style(const ControlLayout& layout) const = 0;
    virtual DWORD ExStyle() const { return 0; }
    virtual void Created(const ControlLayout&) {}

    virtual void OnCommand(WORD) {}
    virtual LRESULT OnCtlColor(HDC dc);
    virtual void OnDrawItem(const DRAWITEMSTRUCT&) {}
    // The control's own messages; the default hands them to the class's procedure.
    virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT CallBase(UINT msg, WPARAM wp, LPARAM lp);

    COLORREF TextColor() const { return color_; }
    HFONT Font() const { return font_; }

    HWND hwnd_ = nullptr;

  private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    WNDPROC baseProc_ = nullptr;
    std::wstring name_;
    COLORREF color_ = 0;
    HFONT font_ = nullptr;
    bool handCursor_ = false;
};

}  // namespace ui
