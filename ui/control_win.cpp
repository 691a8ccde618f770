/*
 * Creates a standard window and puts SubclassProc in front of its class's procedure, with the
 * object's address kept as a window property. A message finds its Control through FromHandle and
 * runs HandleMessage, which hands on to CallBase what it does not take; Reflect brings back what
 * the parent was sent. The object does not destroy its window: whichever of the two goes first
 * cuts the link.
 */
#include "control_win.h"

#include "application_win.h"
#include "gdi_win.h"

namespace ui {
namespace {
constexpr wchar_t kControlProp[] = L"Scourwell.Control";

COLORREF ToColorRef(Rgb rgb) {
    if (rgb == kWindowText)
        return GetSysColor(COLOR_WINDOWTEXT);
    // Rgb has red in its high byte, COLORREF in its low one: 0x0078D7 becomes RGB(0, 120, 215),
    // stored as 0x00D77800.
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}
}  // namespace

Control::~Control() {
    if (hwnd_) {
        Unregister(hwnd_);
        RemovePropW(hwnd_, kControlProp);
        // The window may outlive the object; without its own procedure back, it would get only
        // DefWindowProcW from SubclassProc.
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(baseProc_));
    }
}

void Control::Create(HWND parent, int id, const ControlLayout& layout, const FontSet& fonts) {
    name_ = layout.name;
    hint = layout.hint ? layout.hint : L"";
    color_ = ToColorRef(layout.color);
    font_ = fonts.Get(layout.bold, layout.underline);
    handCursor_ = layout.cursor == Cursor::Hand;
    hwnd_ = CreateWindowExW(ExStyle(), ClassName(), layout.caption, WS_CHILD | WS_VISIBLE | Style(layout),
                            Scale(layout.left), Scale(layout.top), Scale(layout.width), Scale(layout.height),
                            parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_)
        throw std::runtime_error("CreateWindowEx failed for a control");
    Register(hwnd_);
    // Set before the procedure is swapped, because SubclassProc looks the Control up on every
    // message. Those sent during CreateWindowExW reach the class alone, so HandleMessage never
    // sees WM_CREATE.
    SetPropW(hwnd_, kControlProp, this);
    baseProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Control::SubclassProc)));
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    Created(layout);
}

std::wstring Control::Caption() const {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
    // The reported length may exceed the real one, so the text is cut to the count copied.
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()))));
    return text;
}

Control* Control::FromHandle(HWND hwnd) {
    return hwnd ? static_cast<Control*>(GetPropW(hwnd, kControlProp)) : nullptr;
}

bool Control::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
        case WM_COMMAND:
            // Menu and accelerator commands carry no window in `lp`; they yield false and stay
            // with the parent.
            if (Control* c = FromHandle(reinterpret_cast<HWND>(lp))) {
                result = Guarded([&] {
                    c->OnCommand(HIWORD(wp));
                    return LRESULT{0};
                });
                return true;
            }
            return false;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
            if (Control* c = FromHandle(item->hwndItem)) {
                c->OnDrawItem(*item);
                result = TRUE;
                return true;
            }
            return false;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
            if (Control* c = FromHandle(reinterpret_cast<HWND>(lp))) {
                result = c->OnCtlColor(reinterpret_cast<HDC>(wp));
                return true;
            }
            return false;
        default:
            return false;
    }
}

LRESULT Control::OnCtlColor(HDC dc) {
    SetTextColor(dc, color_);
    SetBkColor(dc, RGB(255, 255, 255));
    return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
}

LRESULT Control::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SETCURSOR && handCursor_ && LOWORD(lp) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    }
    return CallBase(msg, wp, lp);
}

LRESULT Control::CallBase(UINT msg, WPARAM wp, LPARAM lp) {
    return CallWindowProcW(baseProc_, hwnd_, msg, wp, lp);
}

LRESULT CALLBACK Control::SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Control* self = FromHandle(hwnd);
    if (!self)
        return DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        // The class cleans up first, while `hwnd_` is still valid; clearing it afterwards keeps
        // the destructor off a dead handle.
        const LRESULT result = self->CallBase(msg, wp, lp);
        self->Unregister(hwnd);
        RemovePropW(hwnd, kControlProp);
        self->hwnd_ = nullptr;
        return result;
    }
    return Guarded([&] { return self->HandleMessage(msg, wp, lp); });
}

}  // namespace ui
