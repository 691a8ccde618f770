// What the detection and cleaning dialogs share: their controls, the reset on
// activation and the run behind their run button.
#pragma once

#include <functional>
#include <string>

#include "button_win.h"
#include "form_win.h"
#include "group_box_win.h"
#include "label_win.h"
#include "report_memo_win.h"
#include "sweep.h"
#include "run_texts.h"

struct TRunControls {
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

    // The status area's design-time text, which every opening shows again.
    std::wstring prompt;

    // Fills the fields from the form's controls, just created.
    void FindControls(const ui::Form& form);
    // The state every opening shows: the prompt, no current file, both counts at 0.
    void Reset();
    // One run of `kind`, started by the run button, showing its progress in these
    // controls; `perHit` makes the run's addition at each hit, given that view. The
    // button is disabled until the verdict is shown, also when an error ends the run.
    void Run(TRunKind kind, const std::function<THitAddition(TSweepView&)>& perHit = nullptr);
};

// The full path of the running program.
std::wstring ProgramPath();
