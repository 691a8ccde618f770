// Forms shown modally by our own loop: other windows disabled meanwhile, already when
// the form appears; the previous active window active again afterwards, hidden and not
// destroyed on close, the activation event, and the focused control kept between
// showings.
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"

namespace uitest {
namespace {

using ModalTest = UiTest;

// Whether the main window took input at the moments the dialog was shown and activated,
// seen by a hook on the messages sent to this thread's windows.
class ShowingWatch {
  public:
    ShowingWatch(HWND dialog, HWND main)
        : hook_(SetWindowsHookExW(WH_CALLWNDPROC, &Hook, nullptr, GetCurrentThreadId())) {
        dialog_ = dialog;
        main_ = main;
        seen_.clear();
    }
    ~ShowingWatch() { UnhookWindowsHookEx(hook_); }
    ShowingWatch(const ShowingWatch&) = delete;
    ShowingWatch& operator=(const ShowingWatch&) = delete;
    bool Hooked() const { return hook_ != nullptr; }
    // "shown" and "activated", in the order they came, each with the main window's state.
    static const std::vector<std::pair<std::string, bool>>& Seen() { return seen_; }

  private:
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lp);
        if (code == HC_ACTION && sent->hwnd == dialog_) {
            if (sent->message == WM_SHOWWINDOW && sent->wParam)
                seen_.emplace_back("shown", IsWindowEnabled(main_) != FALSE);
            if (sent->message == WM_ACTIVATE && LOWORD(sent->wParam) != WA_INACTIVE)
                seen_.emplace_back("activated", IsWindowEnabled(main_) != FALSE);
        }
        return CallNextHookEx(nullptr, code, wp, lp);
    }

    static inline HWND dialog_ = nullptr;
    static inline HWND main_ = nullptr;
    static inline std::vector<std::pair<std::string, bool>> seen_;
    HHOOK hook_;
};

// Nothing may act on the main window while the dialog is up, not even in the moment it
// appears.
TEST_F(ModalTest, TheMainWindowIsDisabledBeforeTheDialogIsShownAndActivated) {
    ShowingWatch watch(dialog.Handle(), main.Handle());
    ASSERT_TRUE(watch.Hooked());
    wintest::Script script({[&] { wintest::Click(dialog.buttonClose->Handle()); }});
    dialog.ShowModal();
    const std::vector<std::pair<std::string, bool>> expected = {{"shown", false}, {"activated", false}};
    EXPECT_EQ(ShowingWatch::Seen(), expected) << "each with the main window enabled (true) or not";
}

TEST_F(ModalTest, OtherWindowsAreDisabledWhileTheDialogIsUp) {
    bool mainEnabled = true, dialogEnabled = false, dialogActive = false;
    wintest::Script script({
        [&] {
            mainEnabled = IsWindowEnabled(main.Handle());
            dialogEnabled = IsWindowEnabled(dialog.Handle());
            dialogActive = GetActiveWindow() == dialog.Handle();
        },
        [&] { wintest::Click(dialog.buttonClose->Handle()); },
    });
    EXPECT_EQ(dialog.ShowModal(), IDCANCEL);
    EXPECT_FALSE(mainEnabled);
    EXPECT_TRUE(dialogEnabled);
    EXPECT_TRUE(dialogActive);
    EXPECT_TRUE(IsWindowEnabled(main.Handle()));
    EXPECT_EQ(GetActiveWindow(), main.Handle()) << "the previous active window is active again";
}

TEST_F(ModalTest, FormsAreCentredOnTheScreenWithAWhiteBackground) {
    RECT r{};
    wintest::Script script({
        [&] { GetWindowRect(dialog.Handle(), &r); },
        [&] { wintest::Click(dialog.buttonClose->Handle()); },
    });
    dialog.ShowModal();
    EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(GetClassLongPtrW(dialog.Handle(), GCLP_HBRBACKGROUND)),
              GetStockObject(WHITE_BRUSH));
    // Labels and group boxes paint on white too.
    HDC dc = CreateCompatibleDC(nullptr);
    const auto brush = SendMessageW(dialog.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                    reinterpret_cast<LPARAM>(dialog.FindControl(L"GroupBox1")->Handle()));
    DeleteDC(dc);
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(brush), GetStockObject(WHITE_BRUSH));
}

TEST_F(ModalTest, ClosingHidesTheDialogWithoutDestroyingIt) {
    wintest::Script script({[&] { SendMessageW(dialog.Handle(), WM_CLOSE, 0, 0); }});
    EXPECT_EQ(dialog.ShowModal(), IDCANCEL);
    EXPECT_TRUE(IsWindow(dialog.Handle()));
    EXPECT_FALSE(IsWindowVisible(dialog.Handle()));
    EXPECT_EQ(dialog.closes, 0) << "the close box does not need the button";
    // And it can be shown again, any number of times.
    wintest::Script again({[&] { SendMessageW(dialog.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }});
    EXPECT_EQ(dialog.ShowModal(), IDCANCEL);
    EXPECT_TRUE(IsWindow(dialog.Handle()));
}

TEST_F(ModalTest, ClosingTheMainWindowEndsTheMessageLoop) {
    wintest::Script script({[&] { SendMessageW(main.Handle(), WM_CLOSE, 0, 0); }});
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(IsWindow(main.Handle()));
    EXPECT_FALSE(IsWindowVisible(main.Handle()));
}

TEST_F(ModalTest, ActivationFiresWhenAFormBecomesTheActiveFormOnly) {
    EXPECT_EQ(main.activations, 1) << "the first showing";
    for (int showing = 1; showing <= 2; ++showing) {
        wintest::Script script({[&] { wintest::Click(dialog.buttonClose->Handle()); }});
        dialog.ShowModal();
        app.ProcessMessages();
        EXPECT_EQ(dialog.activations, showing) << "every showing of the dialog";
        EXPECT_EQ(main.activations, 1) << "not when the dialog hands the main window back";
    }
    // Another program's window taking the activation and giving it back is not an
    // activation of the form.
    HWND other = CreateWindowExW(0, L"STATIC", L"autre", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                 nullptr, nullptr, nullptr);
    SetActiveWindow(other);
    app.ProcessMessages();
    SetActiveWindow(main.Handle());
    app.ProcessMessages();
    DestroyWindow(other);
    EXPECT_EQ(main.activations, 1);
}

TEST_F(ModalTest, FocusStartsOnTheFirstTabStopAndIsKeptBetweenShowings) {
    HWND firstFocus = nullptr, secondFocus = nullptr;
    wintest::Script first({
        [&] { firstFocus = GetFocus(); },
        [&] { SetFocus(dialog.buttonClose->Handle()); },
        [&] { SendMessageW(dialog.Handle(), WM_CLOSE, 0, 0); },
    });
    dialog.ShowModal();
    wintest::Script second({
        [&] { secondFocus = GetFocus(); },
        [&] { SendMessageW(dialog.Handle(), WM_CLOSE, 0, 0); },
    });
    dialog.ShowModal();
    EXPECT_EQ(firstFocus, dialog.Memo1->Handle());
    EXPECT_EQ(secondFocus, dialog.buttonClose->Handle());
}

TEST_F(ModalTest, CloseRequestedDuringHandlerWorkEndsTheShowingWhenTheHandlerReturns) {
    bool stillVisibleAfterClose = false;
    dialog.buttonThrow->onClick = [&] {
        dialog.Close();
        app.ProcessMessages();
        stillVisibleAfterClose = IsWindowVisible(dialog.Handle());
    };
    wintest::Script script({[&] { wintest::Click(dialog.buttonThrow->Handle()); }});
    EXPECT_EQ(dialog.ShowModal(), IDCANCEL);
    EXPECT_TRUE(stillVisibleAfterClose);
    EXPECT_FALSE(IsWindowVisible(dialog.Handle()));
}

}  // namespace
}  // namespace uitest
