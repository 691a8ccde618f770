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

inline bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Opens a run dialog from the main window, starts its run, waits for the verdict that
// begins with `end`, closes the dialog again and yields the status area's text.
inline std::wstring RunFromMainWindow(const Program& program, const wchar_t* mainButton,
                                      const wchar_t* dialogCaption, const wchar_t* runButton,
                                      const wchar_t* end) {
    HWND dialog = program.Window(dialogCaption);
    PostClick(program.Control(kMainCaption, mainButton));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(dialog) && !IsWindowEnabled(program.Main()); }));
    HWND status = FindWindowExW(ChildByCaption(dialog, L"Statut"), nullptr, L"Edit", nullptr);
    PostClick(ChildByCaption(dialog, runButton));
    EXPECT_TRUE(
        WaitUntil([&] { return Text(status).find(end) != std::wstring::npos; }, std::chrono::seconds(240)))
        << Narrow(Text(status));
    const std::wstring report = Text(status);
    PostClick(ChildByCaption(dialog, L"&Fermer"));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(dialog) && IsWindowEnabled(program.Main()); }));
    return report;
}

}  // namespace programtest
