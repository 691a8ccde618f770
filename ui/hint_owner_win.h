// Anything of ours under the mouse pointer that can give the application its hint.
#pragma once

#include <windows.h>

#include <string>

namespace ui {

struct HintOwner {
    std::wstring hint;
    // The object registered for a window of ours, or nullptr for any other window.
    static HintOwner* FromHandle(HWND hwnd);

  protected:
    void Register(HWND hwnd);
    void Unregister(HWND hwnd);
    ~HintOwner() = default;
};

}  // namespace ui
