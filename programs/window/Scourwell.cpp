// The program's entry: one application object for the process, and the program's start
// (program_start_win.h). Takes nothing from its command line.
#include <windows.h>

#include "application_win.h"
#include "program_start_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // What no window's error display caught (the application object itself failing, for
    // one) still ends in a message box and exit code 1, never in the system's crash dialog.
    try {
        ui::Application app;
        return StartProgram(app);
    } catch (...) {
        MessageBoxW(nullptr, L"Scourwell s'est arrêté sur une erreur imprévue.", L"Brindlecove Scourwell",
                    MB_OK | MB_ICONERROR);
        return 1;
    }
}
