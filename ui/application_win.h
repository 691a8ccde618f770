// The application object: title, forms created in order (the first is the main
// window), the message loop, ProcessMessages, the current hint and the default
// error display. One per process; the forms it creates live as long as it does. It
// knows a form only as a top-level window, so that the widgets build on it alone.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gdi_win.h"

namespace ui {

class Form;

// What the application asks of each of its forms.
class TopLevelWindow {
  public:
    virtual ~TopLevelWindow() = default;
    virtual HWND Handle() const = 0;
    // Shows and activates the window.
    virtual void Show() = 0;
    // A message bound for the window or one of its controls, before it is dispatched:
    // true when the window handled it (its keys, the dialog keys).
    virtual bool PreTranslate(MSG& msg) = 0;
};

// Runs an event handler; an exception escaping it goes to the application's error
// display, so that none crosses a window procedure.
LRESULT Guarded(const std::function<LRESULT()>& body);

// The text the error display shows for an error's message: a full stop is appended
// when the last character sorts after "." (so not after a quote, a bracket or a
// full stop already there, nor to an empty message).
std::wstring ErrorDisplayText(const std::wstring& message);

// An exception's what() read as UTF-8, or as the ANSI code page when it is not.
std::wstring WideFromNarrow(const char* text);

class Application {
  public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application& Instance();

    std::wstring title = L"";
    // The hint event: raised when the current hint changes.
    std::function<void()> onHint;
    const std::wstring& Hint() const { return hint_; }

    // Creates a form; the first one created becomes the main window.
    template <class T>
    T& CreateForm() {
        auto form = std::make_unique<T>();
        T& ref = *form;
        Adopt(std::move(form), ref);
        return ref;
    }
    Form* MainForm() const { return mainForm_; }
    Form* ActiveForm() const { return activeForm_; }

    // Shows the main window and runs the message loop until it closes; yields the
    // exit code.
    int Run();
    // Handles every pending message, then returns. Raises no hint.
    void ProcessMessages();
    // One step of a loop of ours: handles one message, or, with none pending, updates
    // the hint and waits. False once WM_QUIT arrives (it is handed back to the queue).
    bool HandleMessage();
    // Sets the hint from the control under the mouse pointer; done whenever a loop of
    // ours runs out of messages.
    void UpdateHint();

    // The default error display.
    void ShowException(const std::exception& error);
    void ShowError(const std::wstring& message);

    const FontSet& Fonts() const { return fonts_; }

    // For forms: the activation event is raised when a form becomes the active form.
    bool BecomeActive(Form* form);
    void RestoreActive(Form* form) { activeForm_ = form; }

  private:
    void Adopt(std::unique_ptr<TopLevelWindow> window, Form& form);
    void Dispatch(MSG& msg);

    std::vector<std::unique_ptr<TopLevelWindow>> windows_;
    Form* mainForm_ = nullptr;
    Form* activeForm_ = nullptr;
    std::wstring hint_;
    FontSet fonts_;
};

}  // namespace ui
