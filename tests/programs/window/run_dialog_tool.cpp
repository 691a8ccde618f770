// run_dialog_tool: one run dialog of the program, alone, for scripts.
//   run_dialog_tool show DetectionDlg|NettoyageDlg RECTFILE
//       shows the dialog centred on the screen, performs one run, writes the window's
//       screen rectangle ("left top width height") to RECTFILE once the verdict is
//       painted, and ends when RECTFILE has been removed again (scripts/screenshots).
//   run_dialog_tool time
//       performs one detection run in the dialog, shown, and prints what it counted
//       and how long it took, repaints and message processing included (bench/runs).
// Both read sf.dat beside the tool.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "application_win.h"
#include "qh_DetectionDlg.h"
#include "qh_nettoyageDlg.h"

namespace {
std::wstring gRectFile;

// Clicks the run button once the dialog is up and writes the rectangle after the run;
// then waits for the rectangle file to go. The timer also fires during the run.
void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD) {
    enum class State { Waiting, Running, Shown };
    static State state = State::Waiting;
    ui::Form* window = ui::Application::Instance().MainForm();
    if (state == State::Waiting) {
        state = State::Running;
        auto* controls = dynamic_cast<TRunDialog*>(window);
        SendMessageW(controls->buttonDetection->Handle(), BM_CLICK, 0, 0);  // returns after the verdict
        UpdateWindow(window->Handle());
        RECT r{};
        GetWindowRect(window->Handle(), &r);
        if (FILE* out = _wfopen(gRectFile.c_str(), L"w")) {
            std::fprintf(out, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
            std::fclose(out);
        }
        state = State::Shown;
    } else if (state == State::Shown && GetFileAttributesW(gRectFile.c_str()) == INVALID_FILE_ATTRIBUTES) {
        window->Close();
    }
}

int Show(ui::Application& app, const std::wstring& name) {
    if (name == L"DetectionDlg") {
        DetectionDlg = &app.CreateForm<TDetectionDlg>();
    } else if (name == L"NettoyageDlg") {
        NettoyageDlg = &app.CreateForm<TNettoyageDlg>();
    } else {
        return 2;
    }
    SetTimer(nullptr, 0, 1000, &Step);
    return app.Run();
}

int Time(ui::Application& app) {
    TDetectionDlg& dialog = app.CreateForm<TDetectionDlg>();
    dialog.Show();
    app.ProcessMessages();
    const auto start = std::chrono::steady_clock::now();
    SendMessageW(dialog.buttonDetection->Handle(), BM_CLICK, 0, 0);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    std::wprintf(
        L"files %ls infected %ls ms %lld\n", dialog.LNb->Caption().c_str(), dialog.LVirus->Caption().c_str(),
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
    return 0;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
    ui::Application app;
    app.title = L"Brindlecove Scourwell";
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"show" && argc == 4) {
        gRectFile = argv[3];
        return Show(app, argv[2]);
    }
    if (mode == L"time" && argc == 2) {
        return Time(app);
    }
    std::fwprintf(stderr, L"usage: run_dialog_tool show DetectionDlg|NettoyageDlg RECTFILE | time\n");
    return 2;
}
