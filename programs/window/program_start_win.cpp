#include "program_start_win.h"

#include <exception>

#include "qh_DetectionDlg.h"
#include "qh_PubQuornhelmDlg.h"
#include "qh_infoDlg.h"
#include "qh_nettoyageDlg.h"
#include "qh_tarnwick.h"

namespace {

// What the user reads when one of the windows cannot be created.
constexpr const wchar_t* kWindowFailureText =
    L"Scourwell n'a pas pu créer une de ses fenêtres et ne peut pas démarrer. "
    L"Fermez d'autres programmes, puis relancez-le.";

}  // namespace

int StartProgram(ui::Application& app) {
    app.title = L"Brindlecove Scourwell";
    try {
        // The first form created becomes the main window; it owns the others.
        TarnwickMain = &app.CreateForm<TTarnwickMain>();
        InfoDlg = &app.CreateForm<TInfoDlg>();
        DetectionDlg = &app.CreateForm<TDetectionDlg>();
        PubQuornhelmDlg = &app.CreateForm<TPubQuornhelmDlg>();
        NettoyageDlg = &app.CreateForm<TNettoyageDlg>();
    } catch (const std::exception&) {
        // A window that cannot be made leaves nothing to run; what failed inside is of
        // no use to the user.
        app.ShowError(kWindowFailureText);
        return 0;
    }
    app.Run();
    return 0;
}
