// A form: one top-level window of our own class, built from a FormLayout, created
// once and hidden, not destroyed, when it closes. Shown modally by a loop of our own.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "application_win.h"
#include "control_win.h"
#include "layout.h"

namespace ui {

class Form : public HintOwner, public TopLevelWindow {
  public:
    Form() = default;
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    HWND Handle() const override { return hwnd_; }
    const FormLayout& Layout() const { return *layout_; }
    static Form* FromHandle(HWND hwnd);

    // Centres the form on the screen, shows and activates it.
    void Show() override;
    // Keys our owner-drawn buttons answer, then the dialog keys.
    bool PreTranslate(MSG& msg) override;
    // Disables the program's other windows, shows the form and runs a message loop
    // until it closes, then enables them again. Yields the modal result (IDCANCEL on
    // close).
    int ShowModal();
    bool Modal() const { return modal_; }
    // Hides the form, ending its modal showing; closing the main window ends the
    // message loop.
    void Close();

    Control* FindControl(const std::wstring& name) const;
    // Points `slot` at the control of that name, of the slot's kind; throws when the
    // layout has no such control.
    template <class T>
    void LookUp(const std::wstring& name, T*& slot) const {
        slot = dynamic_cast<T*>(FindControl(name));
        if (!slot)
            throw std::logic_error("layout lacks a control of the form's fields");
    }
    const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
    // Clicks the button whose caption has this access letter; false if none has.
    bool ClickAccessKey(wchar_t letter);

  protected:
    // Before Create: a handler named in the layout, and a field to fill with a control.
    void On(const std::wstring& event, std::function<void()> handler);
    template <class T>
    void Field(const std::wstring& name, T*& slot) {
        fields_.push_back([this, name, &slot] { LookUp(name, slot); });
    }
    // Builds the window and its controls, fills the fields, raises the creation event.
    void Create(const FormLayout& layout);

  private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    void OnActivate(WPARAM wp);
    void BuildControls();
    void OrderTabStops();
    void Raise(const wchar_t* event);
    bool HandleKeys(const MSG& msg);
    std::function<void()> Handler(const wchar_t* event) const;

    HWND hwnd_ = nullptr;
    const FormLayout* layout_ = nullptr;
    std::vector<std::unique_ptr<Control>> controls_;
    std::map<std::wstring, std::function<void()>> handlers_;
    std::vector<std::function<void()>> fields_;
    HWND lastFocus_ = nullptr;
    bool modal_ = false;
    int modalResult_ = 0;
};

}  // namespace ui
