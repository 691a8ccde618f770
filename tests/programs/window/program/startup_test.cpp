// The real program at start-up and while the user moves the pointer over it and
// opens its dialogs: the five windows, the welcome text, the focus, the hint line,
// and each button's modal dialog, by click and by Alt with its letter.
#include "fixture.h"

namespace programtest {
namespace {

TEST(ProgramStart, FiveWindowsOnlyTheMainShownWithTheWelcomeTextAndDetectionFocused) {
    MovePointerAway();
    Program program;
    // A window created hidden goes to the top of the z-order, so the later one lies
    // above the earlier; the main window, shown, stays below the windows it owns.
    std::vector<std::wstring> captions;
    for (HWND hwnd : program.Windows())
        captions.push_back(Text(hwnd));
    EXPECT_EQ(captions, (std::vector<std::wstring>{kCleaningCaption, kAdviceCaption, kDetectionCaption,
                                                   kInfoCaption, kMainCaption}));
    for (HWND hwnd : program.Windows()) {
        SCOPED_TRACE(Narrow(Text(hwnd)));
        EXPECT_EQ(IsWindowVisible(hwnd) != FALSE, hwnd == program.Main());
        EXPECT_EQ(GetWindow(hwnd, GW_OWNER), hwnd == program.Main() ? nullptr : program.Main());
    }
    EXPECT_TRUE(WaitUntil([&] { return Text(program.Info()) == kWelcome; })) << Narrow(Text(program.Info()));
    EXPECT_EQ(program.Focus(), program.Control(kMainCaption, L"&Détection"));
}

struct HintCase {
    const wchar_t* button;
    const wchar_t* hint;
};

constexpr HintCase kButtonHints[] = {
    {L"&Détection", L"Vérifier si votre ordinateur est contaminé par le virus Blackmal.E"},
    {L"&Nettoyage", L"Neutraliser et détruire le virus Blackmal.E sur votre PC"},
    {L"&Infos virus", L"Tout savoir sur le virus Blackmal.E : fonctionnement, actions, prévention"},
    {L"&Quitter", L"Fermer ce programme"},
};

TEST(ProgramHints, InfoFollowsThePointerAndTheWelcomeTextStaysUntilAButtonIsTouched) {
    MovePointerAway();
    Program program;
    ASSERT_TRUE(WaitUntil([&] { return Text(program.Info()) == kWelcome; }));
    HWND main = program.Main();
    HWND logo = FindWindowExW(main, nullptr, L"Static", nullptr);
    HWND presentation = ChildByCaption(main, L"Brindlecove Scourwell");
    HWND panel = ChildByCaption(main, L"Infos");
    ASSERT_TRUE(logo && presentation && panel);
    // Parts without a hint: the current hint stays empty, so nothing is reported.
    for (HWND part : {logo, presentation, panel, program.Info()}) {
        MovePointerTo(part);
        program.Settle();
        EXPECT_EQ(Text(program.Info()), kWelcome);
    }
    bool toLogo = true;
    for (const HintCase& c : kButtonHints) {
        SCOPED_TRACE(Narrow(c.button));
        MovePointerTo(program.Control(kMainCaption, c.button));
        EXPECT_TRUE(WaitUntil([&] { return Text(program.Info()) == c.hint; }))
            << Narrow(Text(program.Info()));
        // Off the button onto a part without a hint, which empties Info.
        MovePointerTo(toLogo ? logo : presentation);
        toLogo = !toLogo;
        EXPECT_TRUE(WaitUntil([&] { return Text(program.Info()).empty(); })) << Narrow(Text(program.Info()));
    }
}

struct DialogCase {
    const wchar_t* button;
    wchar_t letter;
    const wchar_t* dialog;
};

constexpr DialogCase kDialogs[] = {
    {L"&Détection", L'd', kDetectionCaption},
    {L"&Nettoyage", L'n', kCleaningCaption},
    {L"&Infos virus", L'i', kInfoCaption},
};

TEST(ProgramDialogs, EachButtonAndItsAltLetterOpenItsDialogModallyAndItsFermerComesBack) {
    MovePointerAway();
    Program program;
    HWND main = program.Main();
    for (const DialogCase& c : kDialogs) {
        for (bool byKey : {false, true}) {
            SCOPED_TRACE(Narrow(c.dialog) + (byKey ? " by Alt and its letter" : " by a click"));
            HWND dialog = program.Window(c.dialog);
            ASSERT_NE(dialog, nullptr);
            if (byKey) {
                PostAltKey(program, c.letter);
            } else {
                PostClick(program.Control(kMainCaption, c.button));
            }
            // The dialog shows first, then the main window is disabled.
            EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(dialog) && !IsWindowEnabled(main); }))
                << "the dialog is shown and the main window takes no input meanwhile";
            for (HWND other : program.Windows())
                EXPECT_TRUE(other == dialog || other == main || !IsWindowVisible(other));
            PostClick(ChildByCaption(dialog, L"&Fermer"));
            EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(dialog) && IsWindowEnabled(main); }));
            EXPECT_TRUE(program.Running());
        }
    }
}

TEST(ProgramDialogs, ADialogsButtonHintReachesInfoAndClosingItDoesNotBringTheWelcomeBack) {
    MovePointerAway();
    Program program;
    ASSERT_TRUE(WaitUntil([&] { return Text(program.Info()) == kWelcome; }));
    for (const DialogCase& c : kDialogs) {
        SCOPED_TRACE(Narrow(c.dialog));
        HWND dialog = program.Window(c.dialog);
        PostClick(program.Control(kMainCaption, c.button));
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(dialog) != FALSE; }));
        MovePointerTo(ChildByCaption(dialog, L"&Fermer"));
        EXPECT_TRUE(WaitUntil([&] { return Text(program.Info()) == L"Fermer ce programme"; }))
            << Narrow(Text(program.Info()));
        MovePointerAway();
        EXPECT_TRUE(WaitUntil([&] { return Text(program.Info()).empty(); })) << Narrow(Text(program.Info()));
        PostClick(ChildByCaption(dialog, L"&Fermer"));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(dialog) && IsWindowEnabled(program.Main()); }));
        program.Settle();
        EXPECT_EQ(Text(program.Info()), L"") << "the welcome text does not come back";
    }
}

}  // namespace
}  // namespace programtest
