// The run dialog: the detection and cleaning dialogs are this window, each with its
// own layout and run plan. It owns the controls, resets them at every opening and
// performs the run behind its run button.
#pragma once

#include <functional>
#include <string>

#include "button_win.h"
#include "form_win.h"
#include "group_box_win.h"
#include "label_win.h"
#include "report_memo_win.h"
#include "run_plan.h"
#include "text_report.h"

// Makes a run's plan for the report it tells, and performs `run` with it, holding what the
// plan needs meanwhile (a cleaning's quarantine).
using TWithPlan =
    std::function<void(const TTextReport& report, const std::function<void(const TRunPlan&)>& run)>;

class TRunDialog : public ui::Form {
  public:
    // Every opening: the prompt, no current file, both counts at 0.
    void FormActivate();
    // The run button: one run of the dialog's plan, ended by its verdict. The button
    // is disabled until the verdict is shown, also when an error ends the run.
    void TransparentButton1Click();
    // "&Fermer": closes the dialog; during a run, once the verdict is shown.
    void buttonIgnorerClick();

    ui::GroupBox* GroupBox1 = nullptr;
    ui::Label* Label1 = nullptr;
    ui::Label* S1 = nullptr;
    ui::Label* LNb = nullptr;
    ui::Label* Label2 = nullptr;
    ui::Label* LVirus = nullptr;
    ui::Label* Label3 = nullptr;
    ui::GroupBox* GroupBox2 = nullptr;
    ui::ReportMemo* Label4 = nullptr;  // the status area
    ui::Button* buttonDetection = nullptr;
    ui::Button* buttonQuitter = nullptr;

  protected:
    TRunDialog(const ui::FormLayout& layout, TWithPlan withPlan);

  private:
    TWithPlan withPlan_;
    // The status area's design-time text, which every opening shows again.
    std::wstring prompt_;
};
