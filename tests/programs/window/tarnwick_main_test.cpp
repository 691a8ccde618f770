// The main window TTarnwickMain against its layout and texts: caption, size, tool-window
// frame, the logo, every control's caption, colour and weight, the buttons' hints and
// hand cursor, and the tab order. Its behaviour is tested on the real program
// (tests/programs/window/program).
#include "fixture.h"
#include "qh_infoDlg.h"
#include "qh_tarnwick.h"

namespace shelltest {
namespace {

constexpr COLORREF kBlue = RGB(16, 107, 173);

using TarnwickMainTest = wintest::AppTest<TTarnwickMain, TInfoDlg>;

TEST_F(TarnwickMainTest, CaptionSizeAndAToolWindowOfFixedSize) {
    EXPECT_EQ(wintest::Text(main.Handle()), L"Brindlecove Scourwell v1.0 du 01/02/2006");
    const SIZE client = wintest::ClientSize(main.Handle());
    EXPECT_EQ(client.cx, ui::Scale(634));
    EXPECT_EQ(client.cy, ui::Scale(378));
    const LONG style = GetWindowLongW(main.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU) << "a close box";
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    // A tool window has the narrow title bar and gets no taskbar button.
    EXPECT_TRUE(GetWindowLongW(main.Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
}

TEST_F(TarnwickMainTest, EveryControlSitsWhereTheLayoutSays) {
    wintest::ExpectMatchesLayout(main);
}

TEST_F(TarnwickMainTest, TheLogoIsTheProgramsBitmapAtItsOwnSize) {
    HWND image = main.Image1->Handle();
    // The type of a static control is a number in the low bits, not a flag: SS_BITMAP is 0x0E and
    // shares bits with other types, so the field is masked out and compared whole.
    EXPECT_EQ(GetWindowLongW(image, GWL_STYLE) & SS_TYPEMASK, SS_BITMAP);
    auto bitmap = reinterpret_cast<HBITMAP>(SendMessageW(image, STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    // Plain pixels, not ui::Scale as for the window's client area: the logo keeps 150 by 150
    // whatever the scale, and the control below has the same size, so nothing is stretched or cut.
    EXPECT_EQ(info.bmWidth, 150);
    EXPECT_EQ(info.bmHeight, 150);
    const RECT r = wintest::RectInParent(image);
    EXPECT_EQ(r.right - r.left, 150);
    EXPECT_EQ(r.bottom - r.top, 150);
}

TEST_F(TarnwickMainTest, EveryControlShowsItsCaptionColourAndWeight) {
    // Buttons take the system's text colour, which depends on the desktop's settings, so it is
    // read here and not written out as kBlue is.
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    // Info shows the welcome text once the window has been activated, as here.
    ExpectControlsLook(
        main, {
                  {L"GroupBox1", L"Brindlecove Scourwell", kBlue, false, false},
                  {L"Label1",
                   L"Ce logiciel permet de détecter, neutraliser et supprimer le virus Blackmal.E et ses "
                   L"variantes qui se propagent massivement depuis le 17/01/2006. ",
                   kBlue, false, false},
                  {L"Label2",
                   L"Il vous permet de vérifier si votre ordinateur est contaminé par Blackmal  et le cas "
                   L"échéant de détruire le virus",
                   kBlue, false, false},
                  {L"Label3",
                   L"Prenez connaissance de la rubrique Information virus qui vous explique comment le "
                   L"virus Blackmal.E opère, quels sont ses effets et comment protéger votre ordinateur "
                   L"pour ne pas être contaminé de nouveau.",
                   kBlue, false, false},
                  {L"GroupBox2", L"Infos", kBlue, false, false},
                  {L"Info", kWelcomeText, kBlue, true, false},
                  {L"buttonDetection", L"&Détection", text, false, false},
                  {L"buttonNettoyage", L"&Nettoyage", text, false, false},
                  {L"buttonInfo", L"&Infos virus", text, false, false},
                  {L"buttonQuitter", L"&Quitter", text, false, false},
              });
}

TEST_F(TarnwickMainTest, ButtonsCarryTheirHintsAndTheHandAndTabInOrder) {
    struct Case {
        ui::Button* button;
        const wchar_t* hint;
    };
    const Case cases[] = {
        {main.buttonDetection, L"Vérifier si votre ordinateur est contaminé par le virus Blackmal.E"},
        {main.buttonNettoyage, L"Neutraliser et détruire le virus Blackmal.E sur votre PC"},
        {main.buttonInfo, L"Tout savoir sur le virus Blackmal.E : fonctionnement, actions, prévention"},
        {main.buttonQuitter, L"Fermer ce programme"},
    };
    // Null asks GetNextDlgTabItem for the first tab stop. From there each button must lead to the
    // next row: null to buttonDetection, that to buttonNettoyage, then buttonInfo, then
    // buttonQuitter.
    HWND previous = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(wintest::Text(c.button->Handle())));
        EXPECT_EQ(c.button->hint, c.hint);
        HWND button = c.button->Handle();
        // Stands for the mouse moving over the button: the hit code goes in the low word, the
        // mouse message in the high word. A true result says the message was handled, so no
        // default cursor is put in place of the button's.
        EXPECT_TRUE(SendMessageW(button, WM_SETCURSOR, reinterpret_cast<WPARAM>(button),
                                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
        // System cursors are shared, so loading the hand again gives the same handle and the two
        // can be compared.
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
        EXPECT_EQ(GetNextDlgTabItem(main.Handle(), previous, FALSE), button);
        previous = button;
    }
    // The texts, frames and logo have no hint; with the four buttons above they cover the controls
    // whose looks and picture the other tests check.
    for (const wchar_t* name :
         {L"GroupBox1", L"Label1", L"Label2", L"Label3", L"GroupBox2", L"Info", L"Image1"})
        EXPECT_TRUE(main.FindControl(name)->hint.empty()) << Narrow(name);
}

}  // namespace
}  // namespace shelltest
