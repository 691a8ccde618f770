// The program's entry: one application object for the process, and the program's start
// (program_start_win.h). Takes nothing from its command line.
#include <windows.h>

#include "application_win.h"
#include "program_start_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    ui::Application app;
    return StartProgram(app);
}
