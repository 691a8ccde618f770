#include "run_dialog_win.h"

#include <chrono>
#include <vector>

#include "application_win.h"
#include "folders_win.h"
#include "scan_run.h"

namespace {

// The sweep's view over a run dialog's controls. A label whose text stays the same
// is neither written nor repainted: nothing on the screen changes.
class TDialogView : public TSweepView {
  public:
    explicit TDialogView(TRunControls& controls) : c_(controls) {}

    void ShowCurrentFile(const std::wstring& path) override { Show(*c_.S1, path); }
    void ShowFileCount(int count) override { Show(*c_.LNb, std::to_wstring(count)); }
    void ShowHitCount(int count) override { Show(*c_.LVirus, std::to_wstring(count)); }
    void SetReport(const std::wstring& text) override { c_.Label4->SetText(text); }
    void AppendReport(const std::wstring& text) override { c_.Label4->Append(text); }
    void RepaintReport() override { c_.Label4->Repaint(); }
    void ProcessMessages() override { ui::Application::Instance().ProcessMessages(); }
    // Ten times a second: under Wine one showing of the three labels costs as much as
    // scanning dozens of small files, and a faster count is a blur to the eye.
    bool ProgressDue() override {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastShown_ < kProgressInterval) {
            return false;
        }
        lastShown_ = now;
        return true;
    }

  private:
    static void Show(ui::Label& label, const std::wstring& text) {
        if (label.Caption() == text) {
            return;
        }
        label.SetCaption(text);
        label.Repaint();
    }

    static constexpr std::chrono::milliseconds kProgressInterval{100};
    TRunControls& c_;
    std::chrono::steady_clock::time_point lastShown_{};
};

// Disables the run button for one run and enables it again however the run ends.
// When the button had the focus, the close button holds it meanwhile.
class TRunButtonLock {
  public:
    TRunButtonLock(ui::Button& run, ui::Button& close) : run_(run.Handle()) {
        if (GetFocus() == run_) {
            SetFocus(close.Handle());
            focusMoved_ = close.Handle();
        }
        EnableWindow(run_, FALSE);
    }
    ~TRunButtonLock() {
        EnableWindow(run_, TRUE);
        if (focusMoved_ && GetFocus() == focusMoved_) {
            SetFocus(run_);
        }
    }
    TRunButtonLock(const TRunButtonLock&) = delete;
    TRunButtonLock& operator=(const TRunButtonLock&) = delete;

  private:
    HWND run_;
    HWND focusMoved_ = nullptr;
};

}  // namespace

void TRunControls::FindControls(const ui::Form& form) {
    form.LookUp(L"GroupBox1", GroupBox1);
    form.LookUp(L"Label1", Label1);
    form.LookUp(L"S1", S1);
    form.LookUp(L"LNb", LNb);
    form.LookUp(L"Label2", Label2);
    form.LookUp(L"LVirus", LVirus);
    form.LookUp(L"Label3", Label3);
    form.LookUp(L"GroupBox2", GroupBox2);
    form.LookUp(L"Label4", Label4);
    form.LookUp(L"buttonDetection", buttonDetection);
    form.LookUp(L"buttonQuitter", buttonQuitter);
    prompt = Label4->Text();
}

void TRunControls::Reset() {
    Label4->SetText(prompt);
    S1->SetCaption(L"");
    LNb->SetCaption(L"0");
    LVirus->SetCaption(L"0");
}

void TRunControls::Run(TRunKind kind, const std::function<THitAddition(TSweepView&)>& perHit) {
    TRunButtonLock lock(*buttonDetection, *buttonQuitter);
    TDialogView view(*this);
    TSystemFolders folders;
    TSignatureEngine engine(SignatureFilePath(ProgramPath()));
    PerformRun(kind, view, folders, engine, perHit ? perHit(view) : THitAddition{});
}

std::wstring ProgramPath() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return L"";
        }
        if (length < path.size()) {
            return std::wstring(path.data(), length);
        }
        path.resize(path.size() * 2);
    }
}
