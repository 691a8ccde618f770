// The default error display: the full-stop rule, and the message box shown for an
// exception that escapes an event handler, after which the program goes on.
#include "fixture.h"

namespace uitest {
namespace {

// The last character is compared with the full stop, U+002E. The slash, 2F, lies just above and
// gets one; the minus, 2D, lies just below and gets none, and so do quotes, the closing
// parenthesis and the blank. An empty message stays empty.
TEST(ErrorDisplayText, AppendsFullStopOnlyAfterCharactersAboveIt) {
    struct Case {
        const char* name;
        std::wstring message;
        std::wstring shown;
    };
    const Case cases[] = {
        {"letter", L"Erreur", L"Erreur."},
        {"digit", L"Code 5", L"Code 5."},
        {"accented letter", L"Données invalides é", L"Données invalides é."},
        {"slash, just above the full stop", L"C:\\temp/", L"C:\\temp/."},
        {"colon", L"Cause :", L"Cause :."},
        {"closing bracket above", L"liste ]", L"liste ]."},
        {"full stop already", L"Fin.", L"Fin."},
        {"single quote", L"Type de données incorrect pour 'Run'", L"Type de données incorrect pour 'Run'"},
        {"double quote", L"Nom \"x\"", L"Nom \"x\""},
        {"closing parenthesis", L"(voir plus haut)", L"(voir plus haut)"},
        {"minus, just below the full stop", L"a-", L"a-"},
        {"comma", L"a,", L"a,"},
        {"blank", L"Erreur ", L"Erreur "},
        {"exclamation mark", L"Attention!", L"Attention!"},
        {"empty", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::ErrorDisplayText(c.message), c.shown);
    }
}

TEST(WideFromNarrow, ReadsUtf8AndFallsBackToTheAnsiCodePage) {
    // The literal is split because "e" is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(ui::WideFromNarrow("Donn\xC3\xA9"
                                 "es"),
              L"Données");
    EXPECT_EQ(ui::WideFromNarrow("plain"), L"plain");
    // E9 followed by "e" is not UTF-8. What the fallback yields depends on the machine's code
    // page, so the test asks only that some text comes back.
    EXPECT_FALSE(ui::WideFromNarrow("Donn\xE9"
                                    "es")
                     .empty());
}

using ErrorDisplayTest = UiTest;

// Each case takes three steps: throw, inspect and dismiss the box, check the dialog. The first is
// still inside its click when the second runs, because the box's own message loop delivers the
// next tick.
TEST_F(ErrorDisplayTest, ExceptionFromAClickShowsTheMessageBoxAndTheDialogGoesOn) {
    struct Case {
        const char* name;
        std::string thrown;
        std::wstring shown;
    };
    const Case cases[] = {
        {"ends in a letter", "Erreur de lecture", L"Erreur de lecture."},
        {"ends in a quote",
         "Erreur \xC3\xA0 l'obtention des donn\xC3\xA9"
         "es pour 'Run'",
         L"Erreur à l'obtention des données pour 'Run'"},
    };
    std::vector<std::wstring> texts, captions;
    std::vector<std::vector<std::wstring>> buttons;
    std::vector<HICON> icons;
    std::vector<std::function<void()>> steps;
    for (const Case& c : cases) {
        // The case is captured by copy, while the result lists and the dialog are shared by
        // reference.
        steps.push_back([&, c] {
            dialog.errorMessage = c.thrown;
            wintest::Click(dialog.buttonThrow->Handle());  // returns once the box is closed
        });
        steps.push_back([&] {
            HWND box = wintest::FindMessageBox(L"Brindlecove Scourwell");
            // A failed assertion leaves only this step, not the test; the size check after the
            // modal loop then catches the missing entry.
            ASSERT_NE(box, nullptr);
            captions.push_back(wintest::Text(box));
            texts.push_back(wintest::MessageBoxText(box));
            buttons.push_back(wintest::MessageBoxButtons(box));
            icons.push_back(wintest::MessageBoxIcon(box));
            // Comes last, since the box must still be open while its parts are read.
            wintest::PressMessageBoxOk(box);
        });
        steps.push_back([&] { EXPECT_TRUE(IsWindowVisible(dialog.Handle())) << "the dialog stays open"; });
    }
    steps.push_back([&] { wintest::Click(dialog.buttonClose->Handle()); });
    // The script takes its steps at construction, so the list must be complete by now. They start
    // to run once ShowModal dispatches messages.
    wintest::Script script(steps);
    dialog.ShowModal();

    EXPECT_EQ(dialog.throws, 2);
    EXPECT_EQ(dialog.closes, 1);
    // Stops the test before the loop below could index past the end; the other three lists are
    // filled in the same step as texts.
    ASSERT_EQ(texts.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(texts[i], cases[i].shown);
        EXPECT_EQ(captions[i], L"Brindlecove Scourwell");
        EXPECT_EQ(buttons[i], std::vector<std::wstring>{L"OK"});
        // System icons are shared, so loading the same one again gives an equal handle.
        EXPECT_EQ(icons[i], LoadIconW(nullptr, IDI_ERROR)) << "the error icon";
    }
}

}  // namespace
}  // namespace uitest
