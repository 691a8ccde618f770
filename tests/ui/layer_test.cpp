// The form builder and the controls: places and sizes from the layout, fonts and
// colours, tab order, labels that size themselves and break lines at a lone CR, and
// the keys of the owner-drawn buttons, which do nothing while they or their window are
// disabled.
#include "fixture.h"

namespace uitest {
namespace {

using LayerTest = UiTest;

// Both forms are needed to cover the kinds: only the main window has an image, and only the dialog
// has a group box, a memo and controls placed inside a parent.
TEST_F(LayerTest, ControlsSitWhereTheLayoutSays) {
    wintest::ExpectMatchesLayout(main);
    wintest::ExpectMatchesLayout(dialog);
}

TEST_F(LayerTest, ControlsAreChildWindowsOfStandardClasses) {
    HWND group = dialog.FindControl(L"GroupBox1")->Handle();
    EXPECT_EQ(wintest::ClassOf(group), L"Button");
    // The button type is a number in the low bits, not a set of flags. BS_GROUPBOX is 7 and shares
    // bits with other types, so the style is masked and compared as a whole.
    EXPECT_EQ(GetWindowLongW(group, GWL_STYLE) & BS_TYPEMASK, BS_GROUPBOX);
    HWND label = dialog.Label1->Handle();
    EXPECT_EQ(wintest::ClassOf(label), L"Static");
    // Without SS_NOTIFY a static control answers hit tests with HTTRANSPARENT and the mouse goes
    // through to the window behind it. The style is what lets a label be the control under the
    // pointer.
    EXPECT_TRUE(GetWindowLongW(label, GWL_STYLE) & SS_NOTIFY);
    HWND memo = dialog.Memo1->Handle();
    EXPECT_EQ(wintest::ClassOf(memo), L"Edit");
    const LONG memoStyle = GetWindowLongW(memo, GWL_STYLE);
    EXPECT_TRUE(memoStyle & ES_MULTILINE);
    EXPECT_TRUE(memoStyle & ES_READONLY);
    EXPECT_TRUE(memoStyle & WS_VSCROLL);
    EXPECT_FALSE(memoStyle & (WS_HSCROLL | ES_AUTOHSCROLL)) << "long lines wrap";
    HWND button = dialog.buttonClose->Handle();
    EXPECT_EQ(wintest::ClassOf(button), L"Button");
    EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_EQ(wintest::Text(button), L"&Fermer");
    EXPECT_EQ(wintest::FindByCaption(dialog.Handle(), L"&Fermer"), button);
    // Memo1 is a child of the group box, so the search by class has to go deeper than the dialog's
    // direct children.
    EXPECT_EQ(wintest::FindByClass(dialog.Handle(), L"Edit"), memo);
}

TEST_F(LayerTest, FontsAreMsSansSerifElevenPixelsWithTheLayoutsWeight) {
    const LOGFONTW bold = wintest::FontOf(dialog.Label1->Handle());
    EXPECT_STREQ(bold.lfFaceName, L"MS Sans Serif");
    // A negative lfHeight asks for the height of the characters themselves; a positive one would
    // mean the cell, internal leading included, and give smaller letters.
    EXPECT_EQ(bold.lfHeight, -ui::Scale(11));
    EXPECT_EQ(bold.lfWeight, FW_BOLD);
    const LOGFONTW regular = wintest::FontOf(dialog.buttonClose->Handle());
    EXPECT_EQ(regular.lfWeight, FW_NORMAL);
    EXPECT_FALSE(regular.lfUnderline);
}

TEST_F(LayerTest, LabelsAndMemoTakeTheirColourOnWhite) {
    // RGB packs red into the lowest byte, the reverse of kBlue in the layout, so this also checks
    // that the two orders are converted.
    EXPECT_EQ(wintest::TextColorOf(dialog.Label1->Handle()), RGB(16, 107, 173));
    EXPECT_EQ(wintest::TextColorOf(dialog.Memo1->Handle()), RGB(16, 107, 173));
    // This label's layout names no colour, so it must fall back to the system's.
    EXPECT_EQ(wintest::TextColorOf(main.FindControl(L"Label1")->Handle()), GetSysColor(COLOR_WINDOWTEXT));
}

TEST_F(LayerTest, AutoSizedLabelFollowsItsTextAndBreaksLinesAtALoneCarriageReturn) {
    ui::Label& label = *dialog.Label1;
    label.SetCaption(L"Une ligne");
    const RECT one = wintest::RectInParent(label.Handle());
    label.SetCaption(L"Une ligne plus longue");
    const RECT longer = wintest::RectInParent(label.Handle());
    EXPECT_GT(longer.right - longer.left, one.right - one.left);
    EXPECT_EQ(longer.bottom - longer.top, one.bottom - one.top);
    label.SetCaption(L"Analyse terminée.\rAucun fichier");
    const RECT two = wintest::RectInParent(label.Handle());
    // One lone CR makes two lines, so the height is exactly double that of the single line
    // measured first.
    EXPECT_EQ(two.bottom - two.top, 2 * (one.bottom - one.top));
    EXPECT_EQ(wintest::Text(label.Handle()), L"Analyse terminée.\rAucun fichier")
        << "the text is kept as it is";
    // The place is relative to the group box: 16 is Label1's own left in the layout, not its
    // distance from the dialog's edge.
    EXPECT_EQ(two.left, ui::Scale(16)) << "it keeps its place";
    label.SetCaption(L"");
    const RECT empty = wintest::RectInParent(label.Handle());
    EXPECT_EQ(empty.bottom - empty.top, one.bottom - one.top) << "an empty label keeps one line's height";
}

// GetNextDlgTabItem looks inside a child window only if that has WS_EX_CONTROLPARENT. Without it
// on the group box, the first stop would be a button and the memo could not be reached by Tab.
TEST_F(LayerTest, TabOrderFollowsTheLayoutIntoTheGroupBox) {
    HWND first = GetNextDlgTabItem(dialog.Handle(), nullptr, FALSE);
    EXPECT_EQ(first, dialog.Memo1->Handle());
    HWND second = GetNextDlgTabItem(dialog.Handle(), first, FALSE);
    EXPECT_EQ(second, dialog.buttonThrow->Handle());
    EXPECT_EQ(GetNextDlgTabItem(dialog.Handle(), second, FALSE), dialog.buttonClose->Handle());
}

TEST_F(LayerTest, ButtonsClickOnAccessLetterEnterSpaceAndBmClick) {
    int clicks = 0;
    // Counts in place of the form's own ThrowClick handler, which throws at each click.
    dialog.buttonThrow->onClick = [&] { ++clicks; };
    HWND throwButton = dialog.buttonThrow->Handle();
    std::vector<int> after;
    // Key presses are posted, not handled on the spot, so each look at the counter is a step of
    // its own after the press. Focus is moved in a separate step for the same reason: the key must
    // find it already in place.
    wintest::Script script({
        [&] { wintest::Click(throwButton); },
        [&] { after.push_back(clicks); },
        [&] { wintest::PostAccessKey(dialog.Memo1->Handle(), L'e', true); },  // Alt+E from the memo
        [&] { after.push_back(clicks); },
        [&] { wintest::PostAccessKey(dialog.Memo1->Handle(), L'e', false); },  // E alone goes to the memo
        [&] { after.push_back(clicks); },
        [&] { SetFocus(dialog.buttonClose->Handle()); },
        [&] { wintest::PostAccessKey(dialog.buttonClose->Handle(), L'E', false); },  // E alone from a button
        [&] { after.push_back(clicks); },
        [&] { SetFocus(throwButton); },
        [&] { wintest::PostKey(throwButton, VK_RETURN); },
        [&] { after.push_back(clicks); },
        [&] { wintest::PostKey(throwButton, VK_SPACE); },
        [&] { after.push_back(clicks); },
        [&] { wintest::PostKey(throwButton, VK_TAB); },
        [&] { EXPECT_EQ(GetFocus(), dialog.buttonClose->Handle()) << "Tab moves on"; },
        [&] { wintest::PostAccessKey(GetFocus(), L'f', true); },
    });
    // Blocks until the dialog closes, so the script is set up beforehand and its last step has to
    // close the dialog.
    dialog.ShowModal();
    // The click gives 1 and Alt+E gives 2. A bare E in the memo leaves 2, but from a button, which
    // takes no text, it gives 3. Enter then gives 4 and Space 5.
    EXPECT_EQ(after, (std::vector<int>{1, 2, 2, 3, 4, 5}));
    EXPECT_EQ(dialog.closes, 1) << "Alt+F closed the dialog";
}

// Disabling a window leaves its buttons enabled, and BM_CLICK, Enter or a BN_CLICKED
// sent by another program still reach them.
TEST_F(LayerTest, ButtonsDoNothingWhileTheyOrTheirWindowAreDisabled) {
    struct Case {
        const char* name;
        bool buttonEnabled, windowEnabled;
        // How many of the three ways to click, tried in turn below, must reach the OpenClick
        // handler: all of them or none.
        int opened;
    };
    const Case cases[] = {
        {"both enabled", true, true, 3},
        {"button disabled", false, true, 0},
        {"window disabled", true, false, 0},
    };
    HWND button = main.buttonOpen->Handle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One form serves all the cases, so the count starts afresh in each.
        main.opened = 0;
        EnableWindow(button, c.buttonEnabled);
        EnableWindow(main.Handle(), c.windowEnabled);
        wintest::Click(button);
        main.buttonOpen->Click();  // as Enter and the access letters do
        // This is the notice a button sends its parent, sent here straight to the form. The button
        // never sees it, so its disabled state cannot stop it: the receiving side has to check
        // both states itself.
        SendMessageW(main.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
        EXPECT_EQ(main.opened, c.opened);
        // The last case leaves the window disabled, so both are enabled again before anything else
        // uses them.
        EnableWindow(button, TRUE);
        EnableWindow(main.Handle(), TRUE);
    }
}

TEST_F(LayerTest, ButtonsShowTheHandCursorWhereTheLayoutAsksForIt) {
    // WM_SETCURSOR over the client area: the control sets the cursor and says so.
    HWND button = main.buttonOpen->Handle();
    EXPECT_TRUE(SendMessageW(button, WM_SETCURSOR, reinterpret_cast<WPARAM>(button),
                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    // LoadCursorW returns the shared handle for a system cursor, so comparing handles is enough.
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
}

TEST_F(LayerTest, ImageShowsItsBitmapAtThePicturesSize) {
#ifndef SCOURWELL_TESTS_HAVE_RESOURCES
    // GTEST_SKIP returns from the test, so the checks below are still compiled in such a build but
    // do not run.
    GTEST_SKIP() << "built without the program's resources";
#endif
    HWND image = main.FindControl(L"Image1")->Handle();
    EXPECT_EQ(wintest::ClassOf(image), L"Static");
    EXPECT_EQ(GetWindowLongW(image, GWL_STYLE) & SS_TYPEMASK, SS_BITMAP);
    EXPECT_TRUE(GetWindowLongW(image, GWL_STYLE) & SS_NOTIFY);
    EXPECT_NE(SendMessageW(image, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    const RECT r = wintest::RectInParent(image);
    // The layout says 10 by 10 with autoSize, so 150 can only come from the picture. It is
    // compared without ui::Scale, unlike the label's place above.
    EXPECT_EQ(r.right - r.left, 150);
    EXPECT_EQ(r.bottom - r.top, 150);
}

}  // namespace
}  // namespace uitest
