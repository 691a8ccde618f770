// Both run dialogs under Wine, driven through window messages: their layout and
// texts, the reset on every opening, a signature file that is missing or malformed,
// and what a click or a close does while a run is going on.
#include "fixture.h"
#include "qh_DetectionDlg.h"
#include "qh_nettoyageDlg.h"
#include "run_dialog_fixture.h"

namespace runstest {
namespace {

constexpr COLORREF kBlue = RGB(16, 107, 173);

// The texts in which the two dialogs differ; what they share stands in the checks themselves. The
// callers fill it by position, so a new member goes in the same place in both initialisers.
struct DialogTexts {
    std::wstring caption, panel, prompt, button, hint;
};

// Call it before the dialog has been opened: S1, LNb and LVirus are compared with their design
// placeholders, which opening replaces. LVirus has the same placeholder as LNb, hence the repeated
// text in the table.
template <class Dialog>
void ExpectRunDialogLooks(Dialog& dialog, HWND main, const DialogTexts& t) {
    EXPECT_EQ(wintest::Text(dialog.Handle()), t.caption);
    const SIZE client = wintest::ClientSize(dialog.Handle());
    EXPECT_EQ(client.cx, ui::Scale(482));
    EXPECT_EQ(client.cy, ui::Scale(390));
    const LONG style = GetWindowLongW(dialog.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU) << "close box";
    // One mask for three styles: a single one of these bits in the style fails the check, so the
    // window can be neither resized, minimised nor maximised.
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_TRUE(GetWindowLongW(dialog.Handle(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
    EXPECT_EQ(GetWindow(dialog.Handle(), GW_OWNER), main);
    wintest::ExpectMatchesLayout(dialog);
    const COLORREF buttonText = GetSysColor(COLOR_WINDOWTEXT);
    shelltest::ExpectControlsLook(dialog, {
                                              {L"GroupBox1", t.panel, kBlue, false, false},
                                              {L"Label1", L"Analyse du fichier", kBlue, false, false},
                                              {L"S1", L"S1", kBlue, true, false},
                                              {L"LNb", L"LNb", kBlue, true, false},
                                              {L"Label2", L"fichiers analysés", kBlue, false, false},
                                              {L"LVirus", L"LNb", kBlue, true, false},
                                              {L"Label3", L"fichiers contaminés", kBlue, false, false},
                                              {L"GroupBox2", L"Statut", kBlue, false, false},
                                              {L"Label4", t.prompt, kBlue, true, false},
                                              {L"buttonDetection", t.button, buttonText, false, false},
                                              {L"buttonQuitter", L"&Fermer", buttonText, false, false},
                                          });
    // The status area: a borderless read-only text box in the panel's colour.
    HWND status = dialog.Label4->Handle();
    EXPECT_EQ(wintest::ClassOf(status), L"Edit");
    EXPECT_EQ(wintest::TextColorOf(status), kBlue);
    EXPECT_TRUE(GetWindowLongW(status, GWL_STYLE) & ES_READONLY);
    EXPECT_FALSE(GetWindowLongW(status, GWL_STYLE) & (WS_BORDER | WS_VSCROLL))
        << "no frame, no scroll bar yet";
    EXPECT_FALSE(GetWindowLongW(status, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(dialog.buttonDetection->hint, t.hint);
    EXPECT_EQ(dialog.buttonQuitter->hint, L"Fermer ce programme");
}

using DetectionDlgTest = RunDialogTest<TDetectionDlg>;
using NettoyageDlgTest = RunDialogTest<TNettoyageDlg>;

TEST_F(DetectionDlgTest, LayoutTextsAndLook) {
    ExpectRunDialogLooks(dialog, main.Handle(),
                         {L"Détection du Virus Blackmal", L"Détection",
                          L"Cliquez sur le bouton Détecter pour lancer la recherche virale", L"&Détecter",
                          L"Lancer la détection de Blackmal"});
}

TEST_F(NettoyageDlgTest, LayoutTextsAndLook) {
    ExpectRunDialogLooks(dialog, main.Handle(),
                         {L"Nettoyage du Virus Blackmal", L"Détection et supression",
                          L"Cliquez sur le bouton Nettoyer pour supprimer le virus Blackmal", L"&Nettoyer",
                          L"Supprimer le virus Blackmal"});
}

// Opening replaces the design placeholders; after a run, opening again brings the
// prompt and the zeros back.
template <class Dialog>
void ExpectResetOnEveryOpening(Dialog& dialog, const std::wstring& prompt) {
    const std::vector<std::wstring> reset = {L"", L"0", L"0", prompt};
    // Opens the dialog once and returns what it showed. The script has to exist before ShowModal,
    // which returns only after the second step has closed the dialog; `seen` is filled by then.
    const auto opened = [&] {
        std::vector<std::wstring> seen;
        wintest::Script script({[&] {
                                    seen = Progress(dialog);
                                    seen.push_back(dialog.Label4->Text());
                                },
                                [&] { wintest::Click(dialog.buttonQuitter->Handle()); }});
        dialog.ShowModal();
        return seen;
    };
    EXPECT_EQ(opened(), reset);
    RunOnce(dialog);
    // Without this the last comparison would prove little: had the run changed nothing, the labels
    // would still read zero from the first opening.
    EXPECT_NE(wintest::Text(dialog.LNb->Handle()), L"0") << "the run examined files";
    EXPECT_EQ(opened(), reset);
}

TEST_F(DetectionDlgTest, EveryOpeningShowsThePromptAndZeros) {
    ExpectResetOnEveryOpening(dialog, L"Cliquez sur le bouton Détecter pour lancer la recherche virale");
}

TEST_F(NettoyageDlgTest, EveryOpeningShowsThePromptAndZeros) {
    ExpectResetOnEveryOpening(dialog, L"Cliquez sur le bouton Nettoyer pour supprimer le virus Blackmal");
}

// Without sf.dat, or with one that holds no signature, a run says so and leaves the
// progress labels as the last run left them.
template <class Dialog>
void ExpectUnusableSignaturesSaid(Dialog& dialog, const std::wstring& text) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"missing", [] { std::filesystem::remove(SignatureFileBesideProgram()); }},
        {"header alone", [] { std::filesystem::resize_file(SignatureFileBesideProgram(), 321); }},
        {"empty", [] { std::filesystem::resize_file(SignatureFileBesideProgram(), 0); }},
    };
    // One run that reads the signatures, then one run per spoilt file.
    RunThen(dialog, [&] {
        // Taken after a run that counted files, so that labels left alone can be told from labels
        // set back to "0".
        const std::vector<std::wstring> before = Progress(dialog);
        EXPECT_NE(before[1], L"0") << "the first run examined files";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The previous case removed or cut the file, and resize_file throws when there is none
            // to cut.
            WriteSignatureFile();
            c.spoil();
            // The click returns when the run is over, so the verdict can be read on the next line.
            // RunThen set its flag before calling this code, hence its polling steps do not start
            // it a second time.
            wintest::Click(dialog.buttonDetection->Handle());
            EXPECT_EQ(Report(dialog), text);
            EXPECT_EQ(Progress(dialog), before);
        }
    });
}

TEST_F(DetectionDlgTest, UnusableSignatureFileIsSaid) {
    // The lone CR is the program's own line break. Report returns this text, after checking that
    // the box holds "impossible.", CR LF, "Le fichier".
    ExpectUnusableSignaturesSaid(
        dialog, L"Analyse impossible.\rLe fichier de signatures sf.dat est absent, illisible ou endommagé.");
}

TEST_F(NettoyageDlgTest, UnusableSignatureFileIsSaid) {
    ExpectUnusableSignaturesSaid(
        dialog,
        L"Nettoyage impossible.\rLe fichier de signatures sf.dat est absent, illisible ou endommagé.");
}

TEST_F(NettoyageDlgTest, AMalformedPatternReachesTheErrorDisplayAndTheDialogGoesOn) {
    WriteSignatureFile(true);
    std::wstring message;
    bool enabledAfter = false;
    // The first click stays on the stack while the message box is open; the next step runs inside
    // the box's own message loop, finds the box and, by pressing OK, lets the click return.
    wintest::Script script({
        [&] { wintest::Click(dialog.buttonDetection->Handle()); },  // returns once the box is closed
        [&] {
            HWND box = wintest::FindMessageBox(L"Brindlecove Scourwell");
            // ASSERT_NE leaves only this step, not the test; `message` then stays empty and the
            // comparison after ShowModal fails too.
            ASSERT_NE(box, nullptr);
            message = wintest::MessageBoxText(box);
            wintest::PressMessageBoxOk(box);
        },
        [&] { enabledAfter = IsWindowEnabled(dialog.buttonDetection->Handle()); },
        [&] { wintest::Click(dialog.buttonQuitter->Handle()); },
    });
    dialog.ShowModal();
    EXPECT_EQ(message, L"'$G0' n'est pas une valeur entière correcte.");
    EXPECT_TRUE(enabledAfter) << "the run button is usable again";
    // A run empties the status area while it lasts, yet here the opening prompt must be there: the
    // error ended the run before anything replaced it for good.
    EXPECT_EQ(Report(dialog), L"Cliquez sur le bouton Nettoyer pour supprimer le virus Blackmal")
        << "no verdict";
}

// While a run goes on, the run button is disabled and a second click starts nothing;
// a close request is honoured once the verdict is shown.
TEST_F(DetectionDlgTest, DuringARunTheButtonRestsAndACloseWaitsForTheVerdict) {
    // Each flag starts with the value that fails its check, so a second step that never ran cannot
    // pass for a good result.
    bool running = false, enabledDuring = true, enabledAfterSecondClick = true;
    std::wstring fileDuring;
    std::vector<std::function<void()>> steps = {
        [&] { wintest::Click(dialog.buttonDetection->Handle()); },
        [&] {
            // An empty status area marks a run in progress: before it the area holds the prompt,
            // afterwards the verdict.
            running = dialog.Label4->Text().empty();
            fileDuring = wintest::Text(dialog.S1->Handle());
            enabledDuring = IsWindowEnabled(dialog.buttonDetection->Handle());
            wintest::Click(dialog.buttonDetection->Handle());
            enabledAfterSecondClick = IsWindowEnabled(dialog.buttonDetection->Handle());
            // No step clicks "&Fermer": this request, sent in the middle of the run, is what has
            // to end ShowModal.
            SendMessageW(dialog.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        }};
    wintest::Script script(steps, kTickMs, kRunPatienceTicks);
    dialog.ShowModal();
    EXPECT_TRUE(script.Done());
    // An assertion, since the values below say nothing about a run if the step came after its end.
    ASSERT_TRUE(running) << "the second step came while the run went on";
    EXPECT_FALSE(fileDuring.empty());
    EXPECT_FALSE(enabledDuring);
    EXPECT_FALSE(enabledAfterSecondClick) << "no second run started inside the first";
    // The closed dialog is hidden with its windows still there, which is why its status text and
    // button can be read next.
    EXPECT_FALSE(IsWindowVisible(dialog.Handle()));
    EXPECT_EQ(Report(dialog), L"Analyse terminée.\rAucun fichier contaminé par le virus Blackmal détecté");
    EXPECT_TRUE(IsWindowEnabled(dialog.buttonDetection->Handle()));
}

}  // namespace
}  // namespace runstest
