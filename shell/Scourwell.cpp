// The program's entry: the application object with its title, the five windows
// created once in their order, each kept in its own process-wide reference, then the
// message loop until the main window closes. Takes nothing from its command line.
#include <windows.h>

#include <exception>

#include "application_win.h"
#include "qh_DetectionDlg.h"
#include "qh_PubQuornhelmDlg.h"
#include "qh_infoDlg.h"
#include "qh_nettoyageDlg.h"
#include "qh_tarnwick.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    ui::Application app;
    app.title = L"Brindlecove Scourwell";
    try {
        // The first form created becomes the main window; it owns the others.
        TarnwickMain = &app.CreateForm<TTarnwickMain>();
        InfoDlg = &app.CreateForm<TInfoDlg>();
        DetectionDlg = &app.CreateForm<TDetectionDlg>();
        PubQuornhelmDlg = &app.CreateForm<TPubQuornhelmDlg>();
        NettoyageDlg = &app.CreateForm<TNettoyageDlg>();
    } catch (const std::exception& error) {
        // A window that cannot be made leaves nothing to run.
        app.ShowException(error);
        return 1;
    }
    return app.Run();
}
