// An empty main window for the tests of a dialog: created first, it becomes the
// application's main window and owns the dialogs created after it.
#pragma once

#include "form_win.h"

namespace wintest {

inline constexpr ui::FormLayout kStubMainLayout{.name = L"StubMain",
                                                .caption = L"Fenêtre principale",
                                                .clientWidth = 200,
                                                .clientHeight = 100,
                                                .frame = ui::Frame::ToolWindow,
                                                .controls = {}};

class StubMain : public ui::Form {
  public:
    StubMain() { Create(kStubMainLayout); }
};

}  // namespace wintest
