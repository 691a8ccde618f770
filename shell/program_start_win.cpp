#include "program_start_win.h"

#include <exception>

#include "qh_DetectionDlg.h"
#include "qh_PubQuornhelmDlg.h"
#include "qh_infoDlg.h"
#include "qh_nettoyageDlg.h"
#include "qh_tarnwick.h"

int StartProgram(ui::Application& app) {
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
