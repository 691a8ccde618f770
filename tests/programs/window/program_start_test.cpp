// The program's start when the system refuses one of its windows: the user is told so
// in French, and the program ends with exit code 0.
#include <string>

#include "fixture.h"
#include "program_start_win.h"

namespace shelltest {
namespace {

// The system refuses to create the windows of one caption, as it does when it runs out
// of room for windows: a hook on this thread answers their creation with a refusal.
class RefusedWindow {
  public:
    explicit RefusedWindow(std::wstring caption)
        : hook_(SetWindowsHookExW(WH_CBT, &Hook, nullptr, GetCurrentThreadId())) {
        caption_ = std::move(caption);
        refusals_ = 0;
    }
    ~RefusedWindow() { UnhookWindowsHookEx(hook_); }
    RefusedWindow(const RefusedWindow&) = delete;
    RefusedWindow& operator=(const RefusedWindow&) = delete;
    bool Hooked() const { return hook_ != nullptr; }
    static int Refusals() { return refusals_; }

  private:
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
        if (code == HCBT_CREATEWND) {
            const wchar_t* name = reinterpret_cast<const CBT_CREATEWNDW*>(lp)->lpcs->lpszName;
            if (name && !IS_INTRESOURCE(name) && caption_ == name) {
                ++refusals_;
                return 1;
            }
        }
        return CallNextHookEx(nullptr, code, wp, lp);
    }

    static inline std::wstring caption_;
    static inline int refusals_ = 0;
    HHOOK hook_;
};

TEST(StartProgram, AWindowThatCannotBeCreatedIsSaidInFrenchAndTheProgramEndsWithZero) {
    struct Case {
        const char* name;
        std::wstring caption;
    };
    const Case cases[] = {
        {"the main window", L"Brindlecove Scourwell v1.0 du 01/02/2006"},
        {"a button of the last dialog made", L"&Nettoyer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Application app;
        RefusedWindow refused(c.caption);
        ASSERT_TRUE(refused.Hooked());
        std::wstring message;
        wintest::Script script({[&] {
            HWND box = wintest::FindMessageBox(L"Brindlecove Scourwell");
            ASSERT_NE(box, nullptr);
            message = wintest::MessageBoxText(box);
            wintest::PressMessageBoxOk(box);
        }});
        EXPECT_EQ(StartProgram(app), 0);
        EXPECT_EQ(RefusedWindow::Refusals(), 1);
        EXPECT_EQ(message,
                  L"Scourwell n'a pas pu créer une de ses fenêtres et ne peut pas démarrer. "
                  L"Fermez d'autres programmes, puis relancez-le.");
    }
}

}  // namespace
}  // namespace shelltest
