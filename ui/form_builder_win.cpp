// The generic form builder: one loop over the layout table creates every control,
// then the tab order is laid down as the z-order the dialog manager walks.
#include <algorithm>

#include "application_win.h"
#include "button_win.h"
#include "form_win.h"
#include "group_box_win.h"
#include "image_win.h"
#include "label_win.h"
#include "memo_win.h"
#include "report_memo_win.h"

namespace ui {
namespace {
constexpr int kFirstControlId = 100;  // clear of IDOK and IDCANCEL

std::unique_ptr<Control> MakeControl(Kind kind) {
    switch (kind) {
        case Kind::Label:
            return std::make_unique<Label>();
        case Kind::GroupBox:
            return std::make_unique<GroupBox>();
        case Kind::Image:
            return std::make_unique<Image>();
        case Kind::Memo:
            return std::make_unique<Memo>();
        case Kind::ReportMemo:
            return std::make_unique<ReportMemo>();
        case Kind::Button:
            return std::make_unique<Button>();
    }
    throw std::logic_error("unknown control kind");
}
}  // namespace

void Form::BuildControls() {
    int id = kFirstControlId;
    for (const ControlLayout& layout : layout_->controls) {
        HWND parent = hwnd_;
        if (layout.parent) {
            Control* container = FindControl(layout.parent);
            if (!container)
                throw std::logic_error("a control's parent must come before it in the layout");
            parent = container->Handle();
        }
        auto control = MakeControl(layout.kind);
        control->Create(parent, id++, layout, Application::Instance().Fonts());
        if (layout.event)
            control->onClick = Handler(layout.event);
        controls_.push_back(std::move(control));
    }
}

void Form::OrderTabStops() {
    std::vector<std::pair<const ControlLayout*, HWND>> ordered;
    for (size_t i = 0; i < controls_.size(); ++i) {
        const ControlLayout& layout = layout_->controls[i];
        if (layout.tabOrder >= 0)
            ordered.emplace_back(&layout, controls_[i]->Handle());
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first->tabOrder < b.first->tabOrder; });
    // Per parent, the first in the tab order goes to the top of the z-order, each next
    // one right below the one before.
    std::map<HWND, HWND> lastByParent;
    for (const auto& [layout, hwnd] : ordered) {
        HWND parent = GetParent(hwnd);
        auto last = lastByParent.find(parent);
        HWND after = last == lastByParent.end() ? HWND_TOP : last->second;
        SetWindowPos(hwnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        lastByParent[parent] = hwnd;
    }
}

}  // namespace ui
