// Window-test harness: drives our windows only through window messages, as a user or
// a screen reader would, and reads back what they show. Reused by the tests of every
// window (tests/ui, tests/programs/window).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "form_win.h"

namespace wintest {

// WM_GETTEXT of a window.
std::wstring Text(HWND hwnd);
std::wstring ClassOf(HWND hwnd);
// A descendant of `parent`, at any depth, by its caption, or by window class (the
// index-th one in z-order walk); nullptr when none.
HWND FindByCaption(HWND parent, const std::wstring& caption);
HWND FindByClass(HWND parent, const std::wstring& className, int index = 0);

SIZE ClientSize(HWND hwnd);
// The window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND hwnd);

// BM_CLICK, sent: the button behaves as if the user clicked it.
void Click(HWND button);
// Posts what the keyboard gives for an access letter: WM_SYSCHAR with Alt, else WM_CHAR
// to `target` (the focused window). Needs a message loop of ours to run.
void PostAccessKey(HWND target, wchar_t letter, bool alt);
// Posts a key press and release of a virtual key to `target`.
void PostKey(HWND target, WPARAM key);
// A left click at the control's centre, sent as mouse messages.
void ClickWindow(HWND hwnd);

// The text colour and the font the window's parent gives it (WM_CTLCOLORSTATIC for
// STATIC and read-only EDIT, WM_GETFONT).
COLORREF TextColorOf(HWND control);
LOGFONTW FontOf(HWND control);

// A visible message box (class "#32770") of this thread with the given caption.
HWND FindMessageBox(const std::wstring& caption);
std::wstring MessageBoxText(HWND box);
// The captions of the message box's buttons.
std::vector<std::wstring> MessageBoxButtons(HWND box);
void PressMessageBoxOk(HWND box);
// The icon the message box shows, or nullptr.
HICON MessageBoxIcon(HWND box);

// Expects every control of the form at the place and size its layout gives, scaled by
// dpi / 96, and the form's client area at the layout's size. Labels that size
// themselves are held to their place only.
void ExpectMatchesLayout(const ui::Form& form);

// Runs steps, one per timer tick, on the test thread while it is inside a message
// loop (a modal showing, a message box). Re-entrant: a step that opens a nested loop
// lets the next steps run inside it. When the steps are done and a loop is still
// running after `patienceTicks`, the script reports a failure and closes the active
// window, so that a broken test cannot hang.
class Script {
  public:
    explicit Script(std::vector<std::function<void()>> steps, UINT intervalMs = 30, int patienceTicks = 100);
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;
    bool Done() const { return next_ >= steps_.size(); }

  private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD);
    void RunNext();

    std::vector<std::function<void()>> steps_;
    size_t next_ = 0;
    int idleTicks_ = 0;
    int patience_;
    UINT_PTR timer_ = 0;
};

}  // namespace wintest
