// One application per test: a stub main window, shown, and the dialog under test.
#pragma once

#include <gtest/gtest.h>

#include "application_win.h"
#include "stub_main.h"
#include "window_harness.h"

namespace shelltest {

template <class Dialog>
class DialogTest : public testing::Test {
  protected:
    void SetUp() override {
        app.title = L"Brindlecove Scourwell";
        main.Show();
        app.ProcessMessages();
    }

    ui::Application app;
    wintest::StubMain& main = app.CreateForm<wintest::StubMain>();
    Dialog& dialog = app.CreateForm<Dialog>();
};

// What the Part's table says of one control, written out again here so that a slip
// in the layout file shows.
struct Expected {
    const wchar_t* name;
    std::wstring caption;
    COLORREF color;
    bool bold;
    bool underline;
};

inline std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace shelltest
