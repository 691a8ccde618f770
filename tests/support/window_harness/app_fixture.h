// One application per test: its main window shown, and a dialog created but hidden.
#pragma once

#include <gtest/gtest.h>

#include "application_win.h"

namespace wintest {

template <class Main, class Dialog>
class AppTest : public testing::Test {
  protected:
    void SetUp() override {
        app.title = L"Brindlecove Scourwell";
        main.Show();
        app.ProcessMessages();
    }

    ui::Application app;
    Main& main = app.CreateForm<Main>();
    Dialog& dialog = app.CreateForm<Dialog>();
};

}  // namespace wintest
