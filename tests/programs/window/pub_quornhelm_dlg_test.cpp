// The advice dialog TPubQuornhelmDlg against its layout and texts: caption, size, a frame without
// title-bar buttons, every control, the link that opens the download page through the
// shell, and "&OK" as the only way out.
#include "fixture.h"
#include "qh_PubQuornhelmDlg.h"

namespace shelltest {
namespace {

// Text colours the table of controls below expects: blue for the group box and the two running
// texts, green for the link label alone.
constexpr COLORREF kBlue = RGB(16, 107, 173);
constexpr COLORREF kGreen = RGB(131, 166, 1);

using PubQuornhelmDlgTest = DialogTest<TPubQuornhelmDlg>;

TEST_F(PubQuornhelmDlgTest, CaptionSizeAndFrameWithoutTitleBarButtons) {
    EXPECT_EQ(wintest::Text(dialog.Handle()), L"Conseil");
    // The client area is measured, so the caption and frame don't count towards 490 by 234; both
    // numbers go through ui::Scale before they are compared.
    const SIZE client = wintest::ClientSize(dialog.Handle());
    EXPECT_EQ(client.cx, ui::Scale(490));
    EXPECT_EQ(client.cy, ui::Scale(234));
    const LONG style = GetWindowLongW(dialog.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    // A single one of these four bits is enough to fail. Without WS_SYSMENU the title bar has no
    // close box, which leaves the dialog's own button.
    EXPECT_FALSE(style & (WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
}

TEST_F(PubQuornhelmDlgTest, EveryControlSitsWhereTheLayoutSays) {
    wintest::ExpectMatchesLayout(dialog);
}

TEST_F(PubQuornhelmDlgTest, EveryControlShowsItsCaptionColourAndWeight) {
    ExpectControlsLook(
        dialog,
        {
            {L"GroupBox1", L"", kBlue, false, false},
            {L"Label1",
             L"Pour protéger efficacement votre PC des virus comme Blackmal, nous vous conseillons "
             L"d''installer "
             L"un "
             L"antivirus intelligent capable de détecter ce type de virus et qui résiste à ses attaques.",
             kBlue, false, false},
            {L"Label2",
             std::wstring(L"Vous pouvez télécharger l'antivirus Brindlecove Pro sur ") + ProductWebAddress,
             kBlue, false, false},
            {L"Label3", L"Télécharger la version gratuite de Brindlecove Pro", kGreen, true, true},
            {L"buttonQuitter", L"&OK", GetSysColor(COLOR_WINDOWTEXT), false, false},
        });
    // The hint is not part of the table above, so it is compared on its own.
    EXPECT_EQ(dialog.buttonQuitter->hint, L"Fermer ce programme");
}

// A build may name other addresses; the ones it gets when it names none are reserved.
TEST_F(PubQuornhelmDlgTest, DefaultAddressesLieUnderTheReservedDomain) {
    // Looks at the default macros, not at the ProductWebAddress and DownloadPageAddress in use, so
    // a build that names its own addresses can still pass.
    EXPECT_NE(std::string(DEFAULT_PRODUCT_WEB_ADDRESS).find("brindlecove.example"), std::string::npos);
    EXPECT_NE(std::string(DEFAULT_DOWNLOAD_PAGE_ADDRESS).find("brindlecove.example"), std::string::npos);
}

TEST_F(PubQuornhelmDlgTest, LinkShowsTheHandAndEveryClickOpensTheDownloadPage) {
    struct Call {
        HWND owner;
        std::wstring verb, file;
        int show;
    };
    std::vector<Call> calls;
    // Stands in for the shell, so a click is recorded instead of opening a browser. Each call
    // copies verb and file into strings of its own, to be compared after the dialog has closed.
    dialog.shellExecute = [&](HWND owner, const wchar_t* verb, const wchar_t* file, int show) {
        calls.push_back({owner, verb, file, show});
    };
    HWND link = dialog.Label3->Handle();
    // Starts false, so the expectation below also fails if the step that sets it never ran.
    bool openAfterClicks = false;
    // Made before ShowModal, which returns only once the dialog closes. Visibility is read after
    // both link clicks and before the click that closes, so it tells whether the link left the
    // dialog open.
    wintest::Script script({
        [&] { wintest::ClickWindow(link); },
        [&] { wintest::ClickWindow(link); },
        [&] { openAfterClicks = IsWindowVisible(dialog.Handle()); },
        [&] { wintest::Click(dialog.buttonQuitter->Handle()); },
    });
    dialog.ShowModal();
    // Two clicks must give two calls: an address opened only the first time would leave one.
    ASSERT_EQ(calls.size(), 2u);
    for (const Call& call : calls) {
        EXPECT_EQ(call.owner, dialog.Handle());
        EXPECT_EQ(call.verb, L"open");
        EXPECT_EQ(call.file, DownloadPageAddress);
        EXPECT_EQ(call.show, SW_SHOW);
    }
    EXPECT_TRUE(openAfterClicks) << "the dialog stays open";
    // WM_SETCURSOR carries the hit-test code in the low word and the mouse message in the high
    // word; a true answer says the cursor has been set. It is sent straight to the link, so the
    // pointer need not be over it.
    EXPECT_TRUE(
        SendMessageW(link, WM_SETCURSOR, reinterpret_cast<WPARAM>(link), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    // LoadCursorW returns the same shared handle for a system cursor each time, so comparing
    // handles is enough.
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
}

TEST_F(PubQuornhelmDlgTest, OkIsTheOnlyFocusAndTheOnlyWayOut) {
    HWND focus = nullptr, afterTab = nullptr;
    bool openAfterCloseRequests = false;
    // Tab is posted in one step and the focus read in the next, so the key can be handled in
    // between; the same goes for Escape and the visibility check. The last click ends ShowModal.
    wintest::Script script({
        [&] { focus = GetFocus(); },
        [&] { wintest::PostKey(GetFocus(), VK_TAB); },
        [&] { afterTab = GetFocus(); },
        [&] { SendMessageW(dialog.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); },  // Alt+F4 asks this
        [&] { wintest::PostKey(GetFocus(), VK_ESCAPE); },
        [&] { openAfterCloseRequests = IsWindowVisible(dialog.Handle()); },
        [&] { wintest::Click(dialog.buttonQuitter->Handle()); },
    });
    // The button is captioned "&OK", yet closing with it gives IDCANCEL.
    EXPECT_EQ(dialog.ShowModal(), IDCANCEL);
    EXPECT_EQ(focus, dialog.buttonQuitter->Handle());
    EXPECT_EQ(afterTab, dialog.buttonQuitter->Handle());
    EXPECT_TRUE(openAfterCloseRequests);
}

TEST_F(PubQuornhelmDlgTest, EnterSpaceAndTheLetterOCloseItLikeAClick) {
    struct Case {
        const char* name;
        std::function<void()> press;
    };
    const Case cases[] = {
        {"Enter", [&] { wintest::PostKey(dialog.buttonQuitter->Handle(), VK_RETURN); }},
        {"Space", [&] { wintest::PostKey(dialog.buttonQuitter->Handle(), VK_SPACE); }},
        {"O", [&] { wintest::PostAccessKey(dialog.buttonQuitter->Handle(), L'o', false); }},
        {"Alt+O", [&] { wintest::PostAccessKey(dialog.buttonQuitter->Handle(), L'O', true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No closing click follows the key, so the key alone has to end ShowModal.
        wintest::Script script({c.press});
        EXPECT_EQ(dialog.ShowModal(), IDCANCEL);
        EXPECT_TRUE(script.Done());
        EXPECT_FALSE(IsWindowVisible(dialog.Handle()));
        // Closing hides the window without destroying it, which lets the next case show the same
        // dialog and press the same button again.
        EXPECT_TRUE(IsWindow(dialog.Handle()));
    }
}

}  // namespace
}  // namespace shelltest
