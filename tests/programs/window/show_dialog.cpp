// show_dialog NAME RECTFILE: shows one window of the program (InfoDlg or
// PubQuornhelmDlg) centred on the screen, writes its screen rectangle
// ("left top width height") to RECTFILE once it is painted, and ends when RECTFILE
// has been removed again or the window is closed. scripts/screenshots uses it.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <string>

#include "application_win.h"
#include "qh_PubQuornhelmDlg.h"
#include "qh_infoDlg.h"

namespace {
std::wstring gRectFile;
bool gWritten = false;

void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD) {
    ui::Form* form = ui::Application::Instance().MainForm();
    if (!gWritten) {
        RECT r{};
        GetWindowRect(form->Handle(), &r);
        if (FILE* out = _wfopen(gRectFile.c_str(), L"w")) {
            std::fprintf(out, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
            std::fclose(out);
        }
        gWritten = true;
    } else if (GetFileAttributesW(gRectFile.c_str()) == INVALID_FILE_ATTRIBUTES) {
        form->Close();
    }
}
}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc != 3)
        return 2;
    const std::wstring name = argv[1];
    gRectFile = argv[2];
    ui::Application app;
    app.title = L"Brindlecove Scourwell";
    if (name == L"InfoDlg") {
        InfoDlg = &app.CreateForm<TInfoDlg>();
    } else if (name == L"PubQuornhelmDlg") {
        PubQuornhelmDlg = &app.CreateForm<TPubQuornhelmDlg>();
    } else {
        return 2;
    }
    SetTimer(nullptr, 0, 1000, &Poll);
    return app.Run();
}
