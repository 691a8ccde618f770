/*
 * Finds windows, sends or posts input to them, and reads back their text, colours, fonts and
 * icons. The finders walk windows through an enumeration callback that stops at the wanted match,
 * and the message box readers build on them. Script runs its steps from a thread timer, so they
 * advance only while a message loop on this thread dispatches messages. A registry keyed by timer
 * id leads the timer callback back to its Script.
 */
#include "window_harness.h"

#include <gtest/gtest.h>

#include <map>

#include "gdi_win.h"

namespace wintest {
namespace {
// A timer procedure receives no user pointer, only the id, so Tick looks its script up here. The
// constructor adds the entry and the destructor erases it.
std::map<UINT_PTR, Script*>& Scripts() {
    static std::map<UINT_PTR, Script*> scripts;
    return scripts;
}

struct Search {
    std::function<bool(HWND)> match;
    int skip;
    HWND found;
};

BOOL CALLBACK Visit(HWND hwnd, LPARAM lp) {
    auto* search = reinterpret_cast<Search*>(lp);
    // skip falls only on a match, because && tests the match first. With index 2, the first two
    // matches bring it down to 0 and the third is taken.
    if (search->match(hwnd) && search->skip-- == 0) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindChild(HWND parent, std::function<bool(HWND)> match, int index) {
    Search search{std::move(match), index, nullptr};
    // Passing the address of a local is sound here: EnumChildWindows calls Visit before it
    // returns, not later.
    EnumChildWindows(parent, &Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct BoxSearch {
    std::wstring caption;
    HWND found;
};

BOOL CALLBACK VisitTopLevel(HWND hwnd, LPARAM lp) {
    auto* search = reinterpret_cast<BoxSearch*>(lp);
    if (IsWindowVisible(hwnd) && ClassOf(hwnd) == L"#32770" && Text(hwnd) == search->caption) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}
}  // namespace

std::wstring Text(HWND hwnd) {
    // The length leaves out the terminating null, hence the extra place. It may also exceed the
    // real length, so the text is cut to the count WM_GETTEXT reports.
    const auto length = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const auto copied = SendMessageW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(copied));
    return text;
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

HWND FindByCaption(HWND parent, const std::wstring& caption) {
    return FindChild(
        parent, [&](HWND h) { return Text(h) == caption; }, 0);
}

HWND FindByClass(HWND parent, const std::wstring& className, int index) {
    // Window class names ignore case, so "Static" also finds a class reported as "STATIC".
    return FindChild(
        parent, [&](HWND h) { return lstrcmpiW(ClassOf(h).c_str(), className.c_str()) == 0; }, index);
}

SIZE ClientSize(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return {r.right - r.left, r.bottom - r.top};
}

RECT RectInParent(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    // The RECT is converted as two points, its top left and bottom right corners.
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void Click(HWND button) {
    SendMessageW(button, BM_CLICK, 0, 0);
}

void PostAccessKey(HWND target, wchar_t letter, bool alt) {
    // Bit 29 of the key data is the context code: Alt is down.
    PostMessageW(target, alt ? WM_SYSCHAR : WM_CHAR, letter, alt ? (1 << 29) | 1 : 1);
}

void PostKey(HWND target, WPARAM key) {
    PostMessageW(target, WM_KEYDOWN, key, 1);
    // Bit 31 marks the release, bit 30 that the key was down before, and the low 1 is the repeat
    // count.
    PostMessageW(target, WM_KEYUP, key, (1u << 31) | (1 << 30) | 1);
}

void ClickWindow(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    // A client rectangle starts at 0,0, so half of right and bottom is the centre: 200 by 100
    // gives 100,50.
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
}

COLORREF TextColorOf(HWND control) {
    HDC dc = CreateCompatibleDC(nullptr);
    // A marker colour: if the parent sets no text colour while handling the message, RGB(1, 2, 3)
    // comes back.
    SetTextColor(dc, RGB(1, 2, 3));
    SendMessageW(GetParent(control), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(control));
    const COLORREF color = GetTextColor(dc);
    DeleteDC(dc);
    return color;
}

LOGFONTW FontOf(HWND control) {
    LOGFONTW font{};
    auto handle = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    GetObjectW(handle, sizeof font, &font);
    return font;
}

HWND FindMessageBox(const std::wstring& caption) {
    BoxSearch search{caption, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), &VisitTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring MessageBoxText(HWND box) {
    // The message is the box's one STATIC with text (the icon is a STATIC without).
    for (int i = 0;; ++i) {
        HWND label = FindByClass(box, L"Static", i);
        if (!label)
            return L"";
        std::wstring text = Text(label);
        if (!text.empty())
            return text;
    }
}

std::vector<std::wstring> MessageBoxButtons(HWND box) {
    std::vector<std::wstring> captions;
    // The index counts hidden buttons too, so skipping one does not end the walk; the first null
    // does.
    for (int i = 0; HWND button = FindByClass(box, L"Button", i); ++i) {
        if (IsWindowVisible(button))
            captions.push_back(Text(button));
    }
    return captions;
}

HICON MessageBoxIcon(HWND box) {
    for (int i = 0; HWND label = FindByClass(box, L"Static", i); ++i) {
        // The type is a value within the masked bits, not a flag, so it is compared whole after
        // masking.
        if ((GetWindowLongW(label, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            return reinterpret_cast<HICON>(SendMessageW(label, STM_GETICON, 0, 0));
        }
    }
    return nullptr;
}

void PressMessageBoxOk(HWND box) {
    SendMessageW(box, WM_COMMAND, IDOK, 0);
}

void ExpectMatchesLayout(const ui::Form& form) {
    const ui::FormLayout& layout = form.Layout();
    const SIZE client = ClientSize(form.Handle());
    EXPECT_EQ(client.cx, ui::Scale(layout.clientWidth)) << "client width";
    EXPECT_EQ(client.cy, ui::Scale(layout.clientHeight)) << "client height";
    for (const ui::ControlLayout& c : layout.controls) {
        SCOPED_TRACE(testing::Message() << "control " << std::string(c.name, c.name + wcslen(c.name)));
        ui::Control* control = form.FindControl(c.name);
        // A missing control ends the whole check here, as the lines below need its handle; a wrong
        // size or place is reported and the loop goes on.
        ASSERT_NE(control, nullptr);
        const RECT r = RectInParent(control->Handle());
        EXPECT_EQ(r.left, ui::Scale(c.left));
        EXPECT_EQ(r.top, ui::Scale(c.top));
        if (!c.autoSize) {
            EXPECT_EQ(r.right - r.left, ui::Scale(c.width));
            EXPECT_EQ(r.bottom - r.top, ui::Scale(c.height));
        }
        HWND parent = c.parent ? form.FindControl(c.parent)->Handle() : form.Handle();
        EXPECT_EQ(GetParent(control->Handle()), parent);
    }
}

Script::Script(std::vector<std::function<void()>> steps, UINT intervalMs, int patienceTicks)
    : steps_(std::move(steps)), patience_(patienceTicks) {
    // With no window given, SetTimer chooses the id itself, so the script can be registered only
    // after the call.
    timer_ = SetTimer(nullptr, 0, intervalMs, &Script::Tick);
    Scripts()[timer_] = this;
}

Script::~Script() {
    KillTimer(nullptr, timer_);
    Scripts().erase(timer_);
}

void CALLBACK Script::Tick(HWND, UINT, UINT_PTR id, DWORD) {
    auto it = Scripts().find(id);
    // KillTimer leaves a WM_TIMER that is already queued, so a tick may still arrive for a script
    // that is gone; it is ignored.
    if (it != Scripts().end())
        it->second->RunNext();
}

void Script::RunNext() {
    if (next_ < steps_.size()) {
        // Advance first: the step may open a nested loop that runs the next steps.
        auto& step = steps_[next_++];
        // An exception must not travel out through the system's message dispatch. It becomes a
        // test failure, and the next tick goes on with the next step.
        try {
            step();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "script step threw: " << e.what();
        }
        return;
    }
    // With a patience of 100, 99 idle ticks pass and the 100th reports, about 3 seconds at 30 ms.
    // The count then restarts, so a loop that survives the close is reported and asked again.
    if (++idleTicks_ < patience_)
        return;
    idleTicks_ = 0;
    ADD_FAILURE() << "a message loop was still running after the script's last step";
    // Posted, not sent, so this tick returns before the window handles the close.
    if (HWND active = GetActiveWindow())
        PostMessageW(active, WM_CLOSE, 0, 0);
}

}  // namespace wintest
