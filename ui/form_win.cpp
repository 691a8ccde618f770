/*
 * Runs a top-level window built from a layout: Create makes it hidden, fills the fields and raises
 * the creation event, then Show or ShowModal puts it on screen. WindowProc ties window and object
 * together at WM_NCCREATE, parts them at WM_NCDESTROY and hands the messages between to
 * HandleMessage. In a modal showing, Close only sets modalResult_, which the loop in ShowModal
 * tests after each message. Handlers must be registered with On before Create, which may already
 * raise one.
 */
#include "form_win.h"

#include "button_win.h"
#include "gdi_win.h"

namespace ui {
namespace {
constexpr wchar_t kFormClass[] = L"ScourwellForm";
constexpr wchar_t kFormProp[] = L"Scourwell.Form";

void RegisterFormClass(WNDPROC windowProc) {
    // The static's initialiser runs once, so only the first call registers the class. A failure is
    // remembered too, and later calls throw again.
    static const bool registered = [windowProc] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = windowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hIcon = LoadIconW(wc.hInstance, L"MAINICON");
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = kFormClass;
        return RegisterClassExW(&wc) != 0;
    }();
    if (!registered)
        throw std::runtime_error("RegisterClassEx failed for the form class");
}

void FrameStyles(Frame frame, DWORD& style, DWORD& exStyle) {
    // Without WS_VISIBLE the window starts hidden. WS_SYSMENU, added below for two of the frames,
    // brings the close box and is what HandleMessage tests on SC_CLOSE.
    style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
    exStyle = WS_EX_CONTROLPARENT;
    switch (frame) {
        case Frame::Dialog:
            style |= WS_SYSMENU;
            exStyle |= WS_EX_DLGMODALFRAME;
            break;
        case Frame::ToolWindow:
            style |= WS_SYSMENU;
            exStyle |= WS_EX_TOOLWINDOW;
            break;
        case Frame::SingleNoButtons:
            break;
    }
}

struct WindowScan {
    HWND modal;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectEnabledWindow(HWND hwnd, LPARAM lp) {
    auto* scan = reinterpret_cast<WindowScan*>(lp);
    if (hwnd != scan->modal && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd))
        scan->found.push_back(hwnd);
    return TRUE;
}

// The program's other windows that take input now, disabled for a modal showing.
std::vector<HWND> DisableOtherWindows(HWND modal) {
    WindowScan scan{modal, {}};
    EnumThreadWindows(GetCurrentThreadId(), &CollectEnabledWindow, reinterpret_cast<LPARAM>(&scan));
    // The list holds only windows that were enabled, so nested showings undo just their own work:
    // if form B is shown from modal form A, B's list has A but not the main window that A had
    // disabled.
    for (HWND hwnd : scan.found)
        EnableWindow(hwnd, FALSE);
    return scan.found;
}
}  // namespace

Form::~Form() {
    // The members are still alive here, so messages sent during DestroyWindow can use them.
    if (hwnd_)
        DestroyWindow(hwnd_);
}

Form* Form::FromHandle(HWND hwnd) {
    return hwnd ? static_cast<Form*>(GetPropW(hwnd, kFormProp)) : nullptr;
}

void Form::On(const std::wstring& event, std::function<void()> handler) {
    // A second handler for the same event replaces the first.
    handlers_[event] = std::move(handler);
}

std::function<void()> Form::Handler(const wchar_t* event) const {
    auto it = handlers_.find(event);
    if (it == handlers_.end())
        throw std::logic_error("layout names an event the form does not handle");
    // Returns a copy, so a handler that replaces its own entry through On does not destroy the
    // function being run.
    return it->second;
}

void Form::Raise(const wchar_t* event) {
    if (event)
        Handler(event)();
}

void Form::Create(const FormLayout& layout) {
    // Only the address is kept, and OnActivate reads through it later, so the layout must outlive
    // the window.
    layout_ = &layout;
    RegisterFormClass(&Form::WindowProc);
    DWORD style = 0, exStyle = 0;
    FrameStyles(layout.frame, style, exStyle);
    Form* main = Application::Instance().MainForm();
    HWND owner = main ? main->Handle() : nullptr;
    // While the main form has no window there is no owner, and this flag gives the form its own
    // taskbar button.
    if (!owner)
        exStyle |= WS_EX_APPWINDOW;
    RECT r{0, 0, Scale(layout.clientWidth), Scale(layout.clientHeight)};
    // Turns the client size into the outer size. The frame pushes left and top below zero, so the
    // width is right minus left, not right alone.
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    hwnd_ = CreateWindowExW(exStyle, kFormClass, layout.caption, style, 0, 0, r.right - r.left,
                            r.bottom - r.top, owner, nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd_)
        throw std::runtime_error("CreateWindowEx failed for a form");
    // The order matters: the fields are looked up among the built controls, and the creation
    // handler may use the fields.
    BuildControls();
    OrderTabStops();
    for (auto& fill : fields_)
        fill();
    fields_.clear();
    Raise(layout.createEvent);
}

void Form::Show() {
    RECT r;
    GetWindowRect(hwnd_, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    // Moved while still hidden when first shown, so it does not jump. On a 1920 px wide screen a
    // 400 px form gets x = 760.
    SetWindowPos(hwnd_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(hwnd_, SW_SHOW);
    SetActiveWindow(hwnd_);
}

int Form::ShowModal() {
    if (modal_ || IsWindowVisible(hwnd_))
        throw std::logic_error("a form shown modally must be hidden");
    Application& app = Application::Instance();
    Form* previousForm = app.ActiveForm();
    HWND previous = GetActiveWindow();
    modal_ = true;
    modalResult_ = 0;
    // The others first: once the form is up, nothing may act on them any more.
    const std::vector<HWND> disabled = DisableOtherWindows(hwnd_);
    Show();
    // The loop also ends when HandleMessage returns false; the result is then still 0 and becomes
    // IDCANCEL.
    while (modalResult_ == 0 && app.HandleMessage()) {
    }
    if (modalResult_ == 0)
        modalResult_ = IDCANCEL;
    // Re-enable before hiding, or the system hands the activation to another program.
    for (HWND hwnd : disabled)
        EnableWindow(hwnd, TRUE);
    app.RestoreActive(previousForm);
    // The previous window may have been destroyed during the loop, hence IsWindow.
    if (GetActiveWindow() == hwnd_ && previous && IsWindow(previous))
        SetActiveWindow(previous);
    ShowWindow(hwnd_, SW_HIDE);
    modal_ = false;
    return modalResult_;
}

void Form::Close() {
    if (modal_) {
        // A result set earlier is kept. Hiding is left to ShowModal, which must enable the other
        // windows first.
        if (modalResult_ == 0)
            modalResult_ = IDCANCEL;
        PostMessageW(hwnd_, WM_NULL, 0, 0);  // wakes the modal loop if it is waiting
        return;
    }
    ShowWindow(hwnd_, SW_HIDE);
    if (this == Application::Instance().MainForm())
        PostQuitMessage(0);
}

Control* Form::FindControl(const std::wstring& name) const {
    for (const auto& control : controls_) {
        if (control->Name() == name)
            return control.get();
    }
    return nullptr;
}

bool Form::ClickAccessKey(wchar_t letter) {
    for (const auto& control : controls_) {
        auto* button = dynamic_cast<Button*>(control.get());
        if (button && IsWindowVisible(button->Handle()) && IsWindowEnabled(button->Handle()) &&
            button->HasAccessLetter(letter)) {
            button->Click();
            return true;
        }
    }
    return false;
}

bool Form::PreTranslate(MSG& msg) {
    // The dialog manager sees only the keys HandleKeys did not consume.
    return HandleKeys(msg) || IsDialogMessageW(hwnd_, &msg);
}

// Keys our owner-drawn buttons answer that the dialog manager does not give them:
// Enter while a button has the focus, and the access letters, with Alt or, when the
// focused control does not take characters, alone. Tab is ours too: a multi-line
// EDIT inside a group box asks its parent, a BUTTON, to move the focus, in vain.
bool Form::HandleKeys(const MSG& msg) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB) {
        // GetKeyState is negative while Shift is held, which turns the search backwards. Tab is
        // consumed even if no stop is found.
        if (HWND next = GetNextDlgTabItem(hwnd_, GetFocus(), GetKeyState(VK_SHIFT) < 0))
            SetFocus(next);
        return true;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
        if (auto* button = dynamic_cast<Button*>(Control::FromHandle(msg.hwnd))) {
            button->Click();
            return true;
        }
        return false;
    }
    if (msg.message != WM_SYSCHAR && msg.message != WM_CHAR)
        return false;
    // A focused control that wants characters keeps them, so it is asked first. WM_SYSCHAR and
    // characters sent to the form itself skip the question.
    if (msg.message == WM_CHAR && msg.hwnd != hwnd_) {
        MSG copy = msg;
        const LRESULT code =
            SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&copy));
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))
            return false;
    }
    return ClickAccessKey(static_cast<wchar_t>(msg.wParam));
}

LRESULT CALLBACK Form::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* created = static_cast<Form*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        // Set here because messages arrive before CreateWindowExW returns, and their handlers need
        // the handle.
        created->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
        SetPropW(hwnd, kFormProp, created);
        created->Register(hwnd);
    }
    auto* self = reinterpret_cast<Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Some messages, such as WM_GETMINMAXINFO, come before WM_NCCREATE, when no object is tied to
    // the window yet.
    if (!self)
        return DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        RemovePropW(hwnd, kFormProp);
        self->Unregister(hwnd);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        // Keeps ~Form from destroying the window a second time.
        self->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    return Guarded([&] { return self->HandleMessage(msg, wp, lp); });
}

LRESULT Form::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (Control::Reflect(msg, wp, lp, result))
        return result;
    switch (msg) {
        case WM_CLOSE:
            // DefWindowProcW would destroy the window; Close keeps it for another showing.
            Close();
            return 0;
        // The system uses the low four bits of wp itself: 0xF063 is masked to 0xF060, which is
        // SC_CLOSE.
        case WM_SYSCOMMAND:
            // A frame without system menu can only be left through its own button.
            if ((wp & 0xFFF0) == SC_CLOSE && !(GetWindowLongW(hwnd_, GWL_STYLE) & WS_SYSMENU))
                return 0;
            break;
        case WM_ACTIVATE:
            OnActivate(wp);
            // Not passed on, since DefWindowProcW would move the focus to the form itself.
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

// Keeps the focused control across deactivation, as a dialog does, and raises the
// activation event when this form becomes the application's active form.
void Form::OnActivate(WPARAM wp) {
    if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus))
            lastFocus_ = focus;
        return;
    }
    // The remembered control may have been destroyed, hidden or disabled meanwhile; the first tab
    // stop then takes its place, or the form if there is none.
    if (!lastFocus_ || !IsWindow(lastFocus_) || !IsWindowVisible(lastFocus_) ||
        !IsWindowEnabled(lastFocus_)) {
        lastFocus_ = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
    }
    SetFocus(lastFocus_ ? lastFocus_ : hwnd_);
    if (Application::Instance().BecomeActive(this))
        Raise(layout_->activateEvent);
}

}  // namespace ui
