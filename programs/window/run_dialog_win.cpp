#include "run_dialog_win.h"

#include <chrono>
#include <utility>

#include "application_win.h"
#include "bad_pair_text.h"
#include "folders_win.h"
#include "scan_run.h"
#include "text_report.h"

namespace {

// A run's report and progress on a run dialog's controls: the report's text in the
// status area (Label4), the current file in S1, the files examined in LNb and the infected
// files found in LVirus. A label whose text stays the same is neither written nor
// repainted: nothing on the screen changes. The status area names no file left unread:
// those count in the verdict's line.
class TDialogView : public TTextReport, public TRunProgress {
  public:
    explicit TDialogView(TRunDialog& dialog) : c_(dialog) {}

    void SetText(const std::wstring& text) override { c_.Label4->SetText(text); }
    void Append(const std::wstring& text) override { c_.Label4->Append(text); }

    // Ten times a second: under Wine one showing of the three labels costs as much as
    // scanning dozens of small files, and a faster count is a blur to the eye.
    bool Due() override {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastShown_ < kProgressInterval) {
            return false;
        }
        lastShown_ = now;
        return true;
    }
    void ShowCurrentFile(const std::wstring& path) override { Show(*c_.S1, path); }
    void ShowFilesExamined(int count) override { Show(*c_.LNb, std::to_wstring(count)); }
    void ShowInfectedFound(int count) override { Show(*c_.LVirus, std::to_wstring(count)); }
    void ShowReport() override { c_.Label4->Repaint(); }
    void HandleMessages() override { ui::Application::Instance().ProcessMessages(); }

  private:
    static void Show(ui::Label& label, const std::wstring& text) {
        if (label.Caption() == text) {
            return;
        }
        label.SetCaption(text);
        label.Repaint();
    }

    static constexpr std::chrono::milliseconds kProgressInterval{100};
    TRunDialog& c_;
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

TRunDialog::TRunDialog(const ui::FormLayout& layout, TWithPlan withPlan) : withPlan_(std::move(withPlan)) {
    On(L"FormActivate", [this] { FormActivate(); });
    On(L"TransparentButton1Click", [this] { TransparentButton1Click(); });
    On(L"buttonIgnorerClick", [this] { buttonIgnorerClick(); });
    Field(L"GroupBox1", GroupBox1);
    Field(L"Label1", Label1);
    Field(L"S1", S1);
    Field(L"LNb", LNb);
    Field(L"Label2", Label2);
    Field(L"LVirus", LVirus);
    Field(L"Label3", Label3);
    Field(L"GroupBox2", GroupBox2);
    Field(L"Label4", Label4);
    Field(L"buttonDetection", buttonDetection);
    Field(L"buttonQuitter", buttonQuitter);
    Create(layout);
    prompt_ = Label4->Text();
}

void TRunDialog::FormActivate() {
    Label4->SetText(prompt_);
    S1->SetCaption(L"");
    LNb->SetCaption(L"0");
    LVirus->SetCaption(L"0");
}

void TRunDialog::TransparentButton1Click() {
    try {
        TRunButtonLock lock(*buttonDetection, *buttonQuitter);
        TDialogView view(*this);
        TSystemFolders folders(kWindowRun);
        TSignatureEngine engine(SignatureFilePath(ProgramPath()));
        withPlan_(view, [&](const TRunPlan& plan) { PerformRun(plan, view, &view, folders, engine); });
    } catch (const EBadPatternPair& error) {
        // The engine names the pair; the error display says it in this program's words,
        // once the run has released everything and the button is usable again.
        ui::Application::Instance().ShowError(BadPatternPairText(error));
    }
}

void TRunDialog::buttonIgnorerClick() {
    Close();
}
