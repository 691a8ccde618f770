// The run dialogs under Wine: one application per test with a stub main window and
// the dialog, the tests' sf.dat beside the program, and runs driven by clicks.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "planted_files.h"
#include "stub_main.h"
#include "window_harness.h"

namespace runstest {

// A program text with each lone CR as the status area shows it, CR LF.
inline std::wstring Shown(const std::wstring& text) {
    std::wstring shown;
    for (wchar_t c : text) {
        shown += c;
        if (c == L'\r') {
            shown += L'\n';
        }
    }
    return shown;
}

// A run reads every file of the prefix's system folders, hundreds of megabytes: a
// script that drives one waits up to 90 s for it.
inline constexpr UINT kTickMs = 30;
inline constexpr int kRunPatienceTicks = 3000;

// Opens the dialog, clicks its run button, runs `during` (steps that find the run
// still going when it lasts long enough), and closes it with "&Fermer".
template <class Dialog>
void RunOnce(Dialog& dialog, const std::vector<std::function<void()>>& during = {}) {
    std::vector<std::function<void()>> steps = {[&] { wintest::Click(dialog.buttonDetection->Handle()); }};
    steps.insert(steps.end(), during.begin(), during.end());
    steps.push_back([&] { wintest::Click(dialog.buttonQuitter->Handle()); });
    wintest::Script script(steps, kTickMs, kRunPatienceTicks);
    dialog.ShowModal();
    EXPECT_TRUE(script.Done());
}

// Opens the dialog, clicks its run button, and once the run has ended (the button is
// usable again) performs `afterRun` and closes the dialog with "&Fermer".
template <class Dialog>
void RunThen(Dialog& dialog, const std::function<void()>& afterRun) {
    bool done = false;
    const auto poll = [&] {
        if (!done && IsWindowEnabled(dialog.buttonDetection->Handle())) {
            done = true;
            afterRun();
            wintest::Click(dialog.buttonQuitter->Handle());
        }
    };
    std::vector<std::function<void()>> steps = {[&] { wintest::Click(dialog.buttonDetection->Handle()); }};
    steps.insert(steps.end(), kRunPatienceTicks, poll);
    wintest::Script script(steps, kTickMs, kRunPatienceTicks);
    dialog.ShowModal();
    EXPECT_TRUE(done) << "the run ended";
}

// The status area's text as the program wrote it, after checking that the box shows
// it with its line breaks.
template <class Dialog>
std::wstring Report(Dialog& dialog) {
    const std::wstring text = dialog.Label4->Text();
    EXPECT_EQ(wintest::Text(dialog.Label4->Handle()), Shown(text));
    return text;
}

// What the three progress labels show: current file, files examined, infected files.
template <class Dialog>
std::vector<std::wstring> Progress(Dialog& dialog) {
    return {wintest::Text(dialog.S1->Handle()), wintest::Text(dialog.LNb->Handle()),
            wintest::Text(dialog.LVirus->Handle())};
}

template <class Dialog>
class RunDialogTest : public wintest::AppTest<wintest::StubMain, Dialog> {
  protected:
    void SetUp() override {
        wintest::AppTest<wintest::StubMain, Dialog>::SetUp();
        WriteSignatureFile();
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove(SignatureFileBesideProgram(), ignored);
    }

    TPlantedFiles planted;
};

}  // namespace runstest
