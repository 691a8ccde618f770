// The information sheet TInfoDlg against its layout and texts: caption, size, frame, every
// control, the information text, focus, the scroll position and caret kept between
// showings, and the ways to close it.
#include <functional>
#include <sstream>
#include <vector>

#include "fixture.h"
#include "qh_infoDlg.h"

namespace shelltest {
namespace {

// Shared by the control table and the check of Memo1, so a change of the sheet's text colour has
// to be repeated here.
constexpr COLORREF kBlue = RGB(16, 107, 173);

using InfoDlgTest = DialogTest<TInfoDlg>;

// Splits at CR LF pairs and keeps empty lines, including the one after a final pair: "a\r\nb\r\n"
// gives "a", "b" and "". An empty text gives one empty line, so the result is never empty.
std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

TEST_F(InfoDlgTest, CaptionSizeAndDialogFrame) {
    EXPECT_EQ(wintest::Text(dialog.Handle()), L"Brindlecove - Scourwell - Infos sur le virus Blackmal");
    const SIZE client = wintest::ClientSize(dialog.Handle());
    EXPECT_EQ(client.cx, ui::Scale(610));
    EXPECT_EQ(client.cy, ui::Scale(523));
    const LONG style = GetWindowLongW(dialog.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU) << "close box";
    // The three bits are tested together: the masked value is zero only when the sheet has no
    // sizing border, no minimize box and no maximize box.
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_TRUE(GetWindowLongW(dialog.Handle(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
    // GW_OWNER asks for the owner, not the parent. An owned window stays above its owner, so the
    // sheet cannot slip behind the main window.
    EXPECT_EQ(GetWindow(dialog.Handle(), GW_OWNER), main.Handle());
}

TEST_F(InfoDlgTest, EveryControlSitsWhereTheLayoutSays) {
    wintest::ExpectMatchesLayout(dialog);
}

TEST_F(InfoDlgTest, EveryControlShowsItsCaptionColourAndWeight) {
    // Captions are compared character for character, so the trailing space of "Nom : " and the
    // double spaces in some entries are part of what is expected.
    ExpectControlsLook(
        dialog, {
                    {L"GroupBox1", L"Informations sur le virus BLACKMAL", kBlue, false, false},
                    {L"Label1", L"Nom : ", kBlue, false, false},
                    {L"Label2", L"Blackmal.E", kBlue, true, false},
                    {L"Label8", L"Date de découverte :", kBlue, false, false},
                    {L"Label9", L"17/01/2006 ver. E", kBlue, true, false},
                    {L"Label3", L"Type :", kBlue, false, false},
                    {L"Label4", L"Ver", kBlue, true, false},
                    {L"Label5", L"Systèmes contaminés  :", kBlue, false, false},
                    {L"Label6", L"Windows 95, 98, ME, NT,  2000,  XP, Windows 2000, Windows 2003", kBlue,
                     true, false},
                    {L"Label11", L"Taille :", kBlue, false, false},
                    {L"Label12", L"95 Ko à 140 Ko", kBlue, true, false},
                    {L"Label13", L"Comportement du virus  :", kBlue, false, false},
                    {L"buttonQuitter", L"&Fermer", GetSysColor(COLOR_WINDOWTEXT), false, false},
                });
    // An entry for Memo1 in the table above would need its whole text as the caption. Only its
    // colour is checked here; the text has its own test.
    EXPECT_EQ(wintest::TextColorOf(dialog.Memo1->Handle()), kBlue);
    EXPECT_EQ(dialog.buttonQuitter->hint, L"Fermer ce programme");
}

TEST_F(InfoDlgTest, LabelsThatSizeThemselvesComeCloseToTheirDesignSize) {
    // The design sizes are those of Windows' MS Sans Serif. Under Wine the bold face
    // comes out one pixel narrower (the overhang of the emboldened bitmap font).
    for (const ui::ControlLayout& c : dialog.Layout().controls) {
        // Only controls that fit themselves to their text depend on the font's measurements, so
        // only they get a tolerance here.
        if (!c.autoSize)
            continue;
        SCOPED_TRACE(Narrow(c.name));
        const RECT r = wintest::RectInParent(dialog.FindControl(c.name)->Handle());
        // Both bounds are inclusive: a scaled design width of 40 passes with 39 to 41 pixels, and
        // a scaled height of 13 with 11 to 15.
        EXPECT_NEAR(r.right - r.left, ui::Scale(c.width), 1);
        EXPECT_NEAR(r.bottom - r.top, ui::Scale(c.height), 2);
    }
}

TEST_F(InfoDlgTest, InformationTextHasItsFixedLinesAndBlocks) {
    const std::vector<std::wstring> lines = Lines(wintest::Text(dialog.Memo1->Handle()));
    const std::vector<std::wstring> head = {
        L"* ALIAS:",
        L"Le virus Blackmal.E est également connu sous les noms suivants :",
        L"   W32.Blackmal.E@mm (Symantec)",
        L"   W32/MyWife.d@MM (McAfee)",
        L"   Win32.Blackmal.F (CA) ",
        L"   W32/Kapser.A@mm (F-Prot)",
        L"   VB.bi (F-Secure)   ",
        L"   W32/Tearec.A.worm (Panda Software)",
        L"   W32/Nyxem-D (Sophos)   ",
        L"   WORM_GREW.A (Trend Micro) ",
        L"",
        L"",
        L"* FONCTIONNEMENT :",
        L"",
    };
    // This must stop the test, not just record a failure: the next line forms an iterator
    // head.size() lines in, which is undefined in a shorter text.
    ASSERT_GT(lines.size(), head.size());
    EXPECT_EQ(std::vector<std::wstring>(lines.begin(), lines.begin() + head.size()), head);
    // Three prose paragraphs of 7, 7 and 3 lines, each followed by one empty line.
    size_t at = head.size();
    // `at` goes on from the 14 head lines and ends on the first tail line: 14 + (7 + 1) + (7 + 1)
    // + (3 + 1) = 34. The assertions inside keep each index within the text.
    for (size_t length : {7u, 7u, 3u}) {
        for (size_t i = 0; i < length; ++i, ++at) {
            ASSERT_LT(at, lines.size());
            EXPECT_FALSE(lines[at].empty()) << "prose line " << at;
        }
        ASSERT_LT(at, lines.size());
        // The increment steps over the empty line, so the next paragraph, or the tail, starts at
        // `at`.
        EXPECT_EQ(lines[at++], L"");
    }
    const std::vector<std::wstring> tail = {
        L"Exemples de sujet de mail utilisé par Blackmal.E :",
        L"",
        L"Fwd: Photo ",
        L"A Great Video ",
        L"Fw: ",
        L"Fw: DSC-00465.jpg ",
        L"Fw: Funny :) ",
        L"Fw: Picturs ",
        L"Fw: Real show ",
        L"Fw: SeX.mpg ",
        L"Fw: Sexy ",
        L"Fwd: Crazy illegal Sex! ",
        L"Fwd: image.jpg ",
        L"give me a kiss ",
        L"My photos ",
        L"Photos ",
        L"Re: ",
        L"Word file ",
        L"",
        L"",
        L"",  // what follows the last line's CR LF
    };
    // Fixes the total at 34 + 21 = 55 lines, so a line added or lost anywhere is reported here
    // before the tail is compared.
    ASSERT_EQ(lines.size(), at + tail.size());
    EXPECT_EQ(std::vector<std::wstring>(lines.begin() + at, lines.end()), tail);
    // The prose gives the worm's facts: its size, its file names, its dates, what it attacks.
    std::wstring prose;
    // The space put after each line lets a phrase that wraps from one line to the next still be
    // found as one piece of text.
    for (size_t i = head.size(); i < at; ++i)
        prose += lines[i] + L" ";
    for (const wchar_t* fact :
         {L"95 à 140 Ko", L"Rundll16.exe", L"scanregw.exe", L"Winzip.exe", L"Update.exe", L"WINZIP_TMP.EXE",
          L"SAMPLE.ZIP", L"New WinZip File.exe", L"Outlook", L"six", L"Le 3 de chaque mois",
          L".doc, .xls, .mdb, .mde, .ppt, .pps, .zip, .rar, .pdf, .psd et .dmp"}) {
        EXPECT_NE(prose.find(fact), std::wstring::npos) << Narrow(fact);
    }
}

TEST_F(InfoDlgTest, TextBoxRefusesEditingButCanBeSelectedAndCopied) {
    HWND memo = dialog.Memo1->Handle();
    const std::wstring before = wintest::Text(memo);
    std::wstring copied;
    // The script has to exist before ShowModal, which does not return until the sheet closes. Its
    // last step therefore clicks the button; without that the test would wait on.
    wintest::Script script({
        [&] { wintest::PostAccessKey(memo, L'x', false); },
        [&] { wintest::PostKey(memo, VK_DELETE); },
        [&] {
            SendMessageW(memo, WM_CLEAR, 0, 0);
            SendMessageW(memo, WM_CUT, 0, 0);
            // Selects positions 0 up to but not including 8, which are the eight characters of "*
            // ALIAS:". WM_COPY takes only the selection, so the order of these two messages
            // matters.
            SendMessageW(memo, EM_SETSEL, 0, 8);
            SendMessageW(memo, WM_COPY, 0, 0);
            // If the clipboard cannot be opened or holds no text, `copied` stays empty and the
            // comparison at the end fails.
            if (OpenClipboard(nullptr)) {
                if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                    // The memory belongs to the clipboard: the text is copied out while it is
                    // locked, and the handle is unlocked but not freed.
                    copied = static_cast<const wchar_t*>(GlobalLock(data));
                    GlobalUnlock(data);
                }
                CloseClipboard();
            }
        },
        [&] { wintest::Click(dialog.buttonQuitter->Handle()); },
    });
    dialog.ShowModal();
    EXPECT_EQ(wintest::Text(memo), before);
    EXPECT_EQ(copied, L"* ALIAS:");
}

TEST_F(InfoDlgTest, TextBoxHasTheFocusFirstThenTheButton) {
    HWND focus = nullptr, afterTab = nullptr;
    // The starting values differ from the expected ones, so a step that never ran cannot pass for
    // a first line of 0 or an empty selection at 0.
    LRESULT firstLine = -1;
    DWORD selStart = 1, selEnd = 1;
    wintest::Script script({
        [&] {
            // GetFocus reports only the focus of the calling thread's own queue, so this reading
            // depends on the step running on the thread that owns the sheet.
            focus = GetFocus();
            firstLine = SendMessageW(dialog.Memo1->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0);
            SendMessageW(dialog.Memo1->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                         reinterpret_cast<LPARAM>(&selEnd));
        },
        [&] { wintest::PostKey(GetFocus(), VK_TAB); },
        [&] { afterTab = GetFocus(); },
        [&] { wintest::Click(dialog.buttonQuitter->Handle()); },
    });
    dialog.ShowModal();
    EXPECT_EQ(focus, dialog.Memo1->Handle());
    EXPECT_EQ(firstLine, 0) << "shown from the first line";
    EXPECT_EQ(selStart, 0u);
    EXPECT_EQ(selEnd, 0u) << "nothing selected, caret at the start";
    EXPECT_EQ(afterTab, dialog.buttonQuitter->Handle());
}

TEST_F(InfoDlgTest, ScrollPositionAndCaretAreKeptBetweenShowings) {
    // One handle serves both showings, so the test relies on closing the sheet hiding its window
    // and not destroying it.
    HWND memo = dialog.Memo1->Handle();
    LRESULT firstLine = -1;
    DWORD selStart = 0, selEnd = 0;
    HWND focus = nullptr;
    wintest::Script first({
        [&] {
            // An empty selection at 300 places the caret. EM_SETSEL does not scroll to it, and
            // EM_LINESCROLL moves the view without moving the caret, so the two values can be
            // checked independently.
            SendMessageW(memo, EM_SETSEL, 300, 300);
            SendMessageW(memo, EM_LINESCROLL, 0, 12);
        },
        [&] { SendMessageW(dialog.Handle(), WM_CLOSE, 0, 0); },
    });
    dialog.ShowModal();
    wintest::Script second({
        [&] {
            focus = GetFocus();
            firstLine = SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0);
            SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                         reinterpret_cast<LPARAM>(&selEnd));
        },
        [&] { wintest::Click(dialog.buttonQuitter->Handle()); },
    });
    dialog.ShowModal();
    EXPECT_EQ(focus, memo);
    EXPECT_EQ(firstLine, 12);
    EXPECT_EQ(selStart, 300u);
    EXPECT_EQ(selEnd, 300u);
}

TEST_F(InfoDlgTest, FermerTheCloseBoxAndAltFAllCloseAndHideTheSheet) {
    struct Case {
        const char* name;
        std::function<void()> close;
    };
    // Each action runs inside ShowModal, while the sheet is open. SC_CLOSE is the command a click
    // on the close box produces, so that case needs no pointer.
    const Case cases[] = {
        {"BM_CLICK on Fermer", [&] { wintest::Click(dialog.buttonQuitter->Handle()); }},
        {"close box", [&] { SendMessageW(dialog.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Alt+F", [&] { wintest::PostAccessKey(GetFocus(), L'f', true); }},
        {"Enter on Fermer",
         [&] {
             // The text box has the focus when the sheet opens, so the button must be given it
             // before Enter can press it.
             SetFocus(dialog.buttonQuitter->Handle());
             wintest::PostKey(dialog.buttonQuitter->Handle(), VK_RETURN);
         }},
        {"F alone on Fermer", [&] { wintest::PostAccessKey(dialog.buttonQuitter->Handle(), L'F', false); }},
    };
    // The same sheet is shown again for every case, so each way of closing must leave it fit for
    // the next showing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool mainDisabled = false;
        // The main window is looked at in a step of its own before the closing one, because it is
        // disabled only while the sheet is modal.
        wintest::Script script({[&] { mainDisabled = !IsWindowEnabled(main.Handle()); }, c.close});
        EXPECT_EQ(dialog.ShowModal(), IDCANCEL);
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(mainDisabled);
        EXPECT_TRUE(IsWindow(dialog.Handle()));
        EXPECT_FALSE(IsWindowVisible(dialog.Handle()));
        // The main window must take input again once the sheet is gone, or the user could no
        // longer reach it.
        EXPECT_TRUE(IsWindowEnabled(main.Handle()));
    }
}

TEST_F(InfoDlgTest, TheButtonsHintReachesTheApplication) {
    std::wstring hint;
    // Under Wine the pointer's move can take a few ticks to reach the hint.
    const auto look = [&] {
        // Keeps the first hint seen, so a later tick that finds it cleared does not lose it.
        if (hint.empty()) {
            hint = app.Hint();
        }
    };
    std::vector<std::function<void()>> steps = {[&] {
        RECT r;
        // GetWindowRect and SetCursorPos both use screen coordinates, so the middle of this
        // rectangle puts the pointer on the button without conversion.
        GetWindowRect(dialog.buttonQuitter->Handle(), &r);
        SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }};
    // Twelve steps in all: one move, ten looks, one click. The click comes last because the hint
    // has to be read while the sheet is still open.
    steps.insert(steps.end(), 10, look);
    steps.push_back([&] { wintest::Click(dialog.buttonQuitter->Handle()); });
    wintest::Script script(std::move(steps));
    dialog.ShowModal();
    EXPECT_EQ(hint, L"Fermer ce programme");
}

}  // namespace
}  // namespace shelltest
