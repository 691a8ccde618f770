// The hint rule: whenever a loop of ours runs out of messages, the control under the
// mouse pointer gives its hint or its nearest ancestor's; none gives the empty hint;
// only a change raises the hint event.
#include "fixture.h"

namespace uitest {
namespace {

POINT CentreOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void MoveTo(POINT p) {
    SetCursorPos(p.x, p.y);
}

using HintTest = UiTest;

TEST_F(HintTest, HintFollowsThePointerAndOnlyChangesRaiseTheEvent) {
    std::vector<std::wstring> events;
    app.onHint = [&] { events.push_back(app.Hint()); };
    std::vector<std::wstring> seen;
    auto look = [&] { seen.push_back(app.Hint()); };
    HWND memo = dialog.Memo1->Handle();
    HWND label = dialog.Label1->Handle();
    HWND throwButton = dialog.buttonThrow->Handle();
    HWND mainButton = main.buttonOpen->Handle();
    std::vector<std::function<void()>> steps{
        [&] {
            MoveTo({1, 1});
        },
        [&] { events.clear(); },
        [&] { MoveTo(CentreOf(throwButton)); },
        look,
        [&] {
            MoveTo({CentreOf(throwButton).x + 1, CentreOf(throwButton).y});
        },
        look,
        [&] { MoveTo(CentreOf(memo)); },
        look,  // no hint of its own: the group box's
        [&] { MoveTo(CentreOf(label)); },
        look,  // a label inside the group box too
        [&] { MoveTo(CentreOf(dialog.buttonClose->Handle())); },
        look,
        [&] {
            MoveTo({1, 1});
        },
        look,  // outside the program's windows
        [&] {
            MoveTo({2, 2});
        },
        look,
        [&] { MoveTo(CentreOf(mainButton)); },
        look,  // the main window's button: disabled under the modal dialog, no hint
        [&] { wintest::Click(dialog.buttonClose->Handle()); },
    };
    // Steps far enough apart that the loop runs out of messages between a move and the
    // next look even where the program runs slowly: the 32-bit build under emulation
    // missed the move onto "Fermer" with the usual 30 ms.
    wintest::Script script(std::move(steps), 150);
    dialog.ShowModal();
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"Lance une erreur", L"Lance une erreur", L"Bulle du groupe",
                                               L"Bulle du groupe", L"Fermer", L"", L"", L""}));
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(std::vector<std::wstring>(events.begin(), events.begin() + 4),
              (std::vector<std::wstring>{L"Lance une erreur", L"Bulle du groupe", L"Fermer", L""}))
        << "one event per change, none for the same hint again";
}

TEST_F(HintTest, ProcessMessagesRaisesNoHint) {
    int events = 0;
    app.onHint = [&] { ++events; };
    MoveTo(CentreOf(main.buttonOpen->Handle()));
    app.ProcessMessages();
    EXPECT_EQ(events, 0);
    EXPECT_EQ(app.Hint(), L"");
}

}  // namespace
}  // namespace uitest
