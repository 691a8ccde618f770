// One application per test: a stub main window, shown, and the dialog under test.
#pragma once

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "stub_main.h"
#include "window_harness.h"

namespace shelltest {

template <class Dialog>
using DialogTest = wintest::AppTest<wintest::StubMain, Dialog>;

// What the window's design says of one control, written out again here so that a
// slip in the layout file shows.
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

// Every control named: its caption, MS Sans Serif at 11 px in the weight and
// underline given, and, for labels and group boxes, the text colour.
template <class Form>
void ExpectControlsLook(Form& form, std::initializer_list<Expected> expected) {
    for (const Expected& e : expected) {
        SCOPED_TRACE(Narrow(e.name));
        ui::Control* control = form.FindControl(e.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(wintest::Text(control->Handle()), e.caption);
        const LOGFONTW font = wintest::FontOf(control->Handle());
        EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
        EXPECT_EQ(font.lfHeight, -ui::Scale(11));
        EXPECT_EQ(font.lfWeight, e.bold ? FW_BOLD : FW_NORMAL);
        EXPECT_EQ(font.lfUnderline != 0, e.underline);
        if (wintest::ClassOf(control->Handle()) == L"Static") {
            EXPECT_EQ(wintest::TextColorOf(control->Handle()), e.color);
        }
    }
}

}  // namespace shelltest
