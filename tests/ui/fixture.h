// One application per test, with the tests' main window shown and the dialog hidden.
#pragma once

#include <gtest/gtest.h>

#include "application_win.h"
#include "test_forms.h"
#include "window_harness.h"

namespace uitest {

class UiTest : public testing::Test {
  protected:
    void SetUp() override {
        app.title = L"Brindlecove Scourwell";
        main.Show();
        app.ProcessMessages();
    }

    ui::Application app;
    TestMain& main = app.CreateForm<TestMain>();
    TestDialog& dialog = app.CreateForm<TestDialog>();
};

}  // namespace uitest
