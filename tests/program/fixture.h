// What the program tests share: the texts the main window shows, written out again
// here so that a slip in the program shows, and small steps a user takes.
#pragma once

#include <gtest/gtest.h>

#include "program_process.h"

namespace programtest {

inline constexpr const wchar_t* kWelcome =
    L"Pour vérifier si votre PC est infecté par le virus Blackmal.E cliquez sur Détection\r\n"
    L"\r\n"
    L"Pour détruire le virus Blackmal.E (et ses variantes) cliquez sur Nettoyage\r\n"
    L"\r\n"
    L"Pour avoir des informations sur le virus Blackmal.E cliquez sur Infos Virus";

// The pointer in the screen's corner, over none of the program's windows.
inline void MovePointerAway() {
    SetCursorPos(0, 0);
}

inline void MovePointerTo(HWND hwnd) {
    const POINT p = CentreOf(hwnd);
    SetCursorPos(p.x, p.y);
}

// A click as the button's class makes it, posted so that the modal loop it may open
// does not hold this test up.
inline void PostClick(HWND button) {
    PostMessageW(button, BM_CLICK, 0, 0);
}

// What the keyboard gives for Alt and a letter, to the control that has the focus.
inline void PostAltKey(const Program& program, wchar_t letter) {
    // Bit 29 of the key data is the context code: Alt is down.
    PostMessageW(program.Focus(), WM_SYSCHAR, letter, (1 << 29) | 1);
}

inline std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace programtest
