/*
 * Keeps a HintOwner pointer in a window property, stored and read back as that same type, whatever
 * the derived class.
 */
#include "hint_owner_win.h"

namespace ui {
namespace {
constexpr wchar_t kHintProp[] = L"Scourwell.HintOwner";
}  // namespace

HintOwner* HintOwner::FromHandle(HWND hwnd) {
    return static_cast<HintOwner*>(GetPropW(hwnd, kHintProp));
}

void HintOwner::Register(HWND hwnd) {
    SetPropW(hwnd, kHintProp, this);
}

void HintOwner::Unregister(HWND hwnd) {
    RemovePropW(hwnd, kHintProp);
}

}  // namespace ui
