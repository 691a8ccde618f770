// The program's start, apart from its entry so that a test can run it: the application's
// title, the five windows created once in their order, each kept in its own process-wide
// reference, then the message loop until the main window closes.
#pragma once

#include "application_win.h"

// Starts the program with `app` and returns when it ends; yields its exit code.
int StartProgram(ui::Application& app);
