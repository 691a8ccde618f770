// The program's start, apart from its entry so that a test can run it: the application's
// title, the five windows created once in their order, each kept in its own process-wide
// reference, then the message loop until the main window closes.
#pragma once

#include "application_win.h"

// Starts the program with `app` and returns when it ends. When a window cannot be
// created, the error display says so and the program ends there. Yields the exit code:
// 0 in every case.
int StartProgram(ui::Application& app);
