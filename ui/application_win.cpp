/*
 * Runs the message loop and owns the forms. HandleMessage takes one message from the queue, and
 * Dispatch offers it to the form it is bound for before the usual translation; with the queue
 * empty, the hint is refreshed and the thread sleeps. Handlers run inside Guarded end in a message
 * box when an exception escapes them. All of this goes through the single Application, which must
 * exist before Instance is called.
 */
#include "application_win.h"

#include <stdexcept>

#include "hint_owner_win.h"

namespace ui {
namespace {
Application* gApplication = nullptr;

// The program declares itself DPI-aware (its manifest says so too) before it measures
// the screen, so that it gets the real dpi and scales by it.
int DeclareDpiAware() {
    SetProcessDPIAware();
    return ScreenDpi();
}
}  // namespace

std::wstring ErrorDisplayText(const std::wstring& message) {
    // The rule is about bytes of Windows-1252 text; every character above U+007F is a
    // byte above "." there too, so comparing UTF-16 code units gives the same answers.
    if (!message.empty() && static_cast<unsigned>(message.back()) > static_cast<unsigned>(L'.')) {
        // "e" (0x65) and even "?" (0x3F) get the full stop; "!" (0x21) and ")" (0x29) lie below
        // "." (0x2E) and do not.
        return message + L".";
    }
    return message;
}

LRESULT Guarded(const std::function<LRESULT()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        Application::Instance().ShowException(e);
    } catch (...) {
        Application::Instance().ShowError(L"Exception inconnue");
    }
    return 0;
}

std::wstring WideFromNarrow(const char* text) {
    // UTF-8 is tried strictly: an invalid byte makes the length 0, and the loop goes on to the
    // ANSI code page.
    for (UINT codePage : {static_cast<UINT>(CP_UTF8), static_cast<UINT>(CP_ACP)}) {
        const DWORD flags = codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
        const int length = MultiByteToWideChar(codePage, flags, text, -1, nullptr, 0);
        if (length > 0) {
            std::wstring wide(static_cast<size_t>(length), L'\0');
            MultiByteToWideChar(codePage, flags, text, -1, wide.data(), length);
            // Passing -1 counts the terminating null too: "abc" gives 4 and is cut to 3.
            wide.resize(static_cast<size_t>(length) - 1);
            return wide;
        }
    }
    return L"";
}

Application::Application() : fonts_(DeclareDpiAware()) {
    if (gApplication)
        throw std::logic_error("one application object per process");
    gApplication = this;
}

Application::~Application() {
    // Forms go first, while the fonts they use still exist.
    while (!windows_.empty())
        windows_.pop_back();
    // Cleared only now, so that messages sent while the forms go can still use Instance.
    gApplication = nullptr;
}

Application& Application::Instance() {
    if (!gApplication)
        throw std::logic_error("no application object");
    return *gApplication;
}

void Application::Adopt(std::unique_ptr<TopLevelWindow> window, Form& form) {
    if (!mainForm_)
        mainForm_ = &form;
    windows_.push_back(std::move(window));
}

int Application::Run() {
    if (windows_.empty())
        return 0;
    windows_.front()->Show();
    while (HandleMessage()) {
    }
    MSG quit;
    // HandleMessage put WM_QUIT back; it is taken out here for its exit code, and so that it does
    // not end a later loop.
    return PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) ? static_cast<int>(quit.wParam) : 0;
}

bool Application::HandleMessage() {
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        UpdateHint();
        WaitMessage();
        // True although nothing was handled: the caller's next step fetches the message that ended
        // the wait.
        return true;
    }
    if (msg.message == WM_QUIT) {
        // Posted again so that each enclosing loop sees it and ends as well.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    Dispatch(msg);
    return true;
}

void Application::ProcessMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        Dispatch(msg);
    }
}

void Application::Dispatch(MSG& msg) {
    // A message for a control belongs to the form at its root; a thread message has no window and
    // skips the forms.
    const HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    for (const auto& window : windows_) {
        if (root && window->Handle() == root && window->PreTranslate(msg))
            return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void Application::UpdateHint() {
    std::wstring hint;
    POINT point;
    if (GetCursorPos(&point)) {
        HWND hwnd = WindowFromPoint(point);
        DWORD process = 0;
        if (hwnd && GetWindowThreadProcessId(hwnd, &process) && process == GetCurrentProcessId()) {
            // The control's own hint or its nearest ancestor's.
            for (HWND h = hwnd; h; h = (GetWindowLongW(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr) {
                HintOwner* owner = HintOwner::FromHandle(h);
                // An empty hint does not end the search, so a label without one shows that of the
                // group box around it.
                if (owner && !owner->hint.empty()) {
                    hint = owner->hint;
                    break;
                }
            }
        }
    }
    if (hint == hint_)
        return;
    // Stored before the event, so that the handler reads the new text from Hint().
    hint_ = hint;
    if (onHint)
        Guarded([&] {
            onHint();
            return LRESULT{0};
        });
}

void Application::ShowException(const std::exception& error) {
    ShowError(WideFromNarrow(error.what()));
}

void Application::ShowError(const std::wstring& message) {
    MessageBoxW(GetActiveWindow(), ErrorDisplayText(message).c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

bool Application::BecomeActive(Form* form) {
    // False on a repeated activation, so that the form raises its event only on a change.
    if (activeForm_ == form)
        return false;
    activeForm_ = form;
    return true;
}

}  // namespace ui
