// The real Scourwell.exe as a process of its own, started from the test and driven
// only through what another program can do to it: find its windows, read them, send
// and post them messages, move the real pointer.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace programtest {

inline constexpr const wchar_t* kMainCaption = L"Brindlecove Scourwell v1.0 du 01/02/2006";
inline constexpr const wchar_t* kInfoCaption = L"Brindlecove - Scourwell - Infos sur le virus Blackmal";
inline constexpr const wchar_t* kDetectionCaption = L"Détection du Virus Blackmal";
inline constexpr const wchar_t* kAdviceCaption = L"Conseil";
inline constexpr const wchar_t* kCleaningCaption = L"Nettoyage du Virus Blackmal";

// Polls `condition` until it holds; false when it still does not after `patience`, so
// that a broken program fails the test instead of hanging it.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::seconds patience = std::chrono::seconds(20));

// WM_GETTEXT, across processes.
std::wstring Text(HWND hwnd);
// A child of `parent`, at any depth, with this caption; nullptr when none.
HWND ChildByCaption(HWND parent, const std::wstring& caption);
// The window's centre in screen coordinates.
POINT CentreOf(HWND hwnd);

class Program {
  public:
    // Starts the program and waits until its main window is shown.
    Program();
    // A program still running at the end of a test is ended.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The program's top-level windows, from the top of the z-order down.
    std::vector<HWND> Windows() const;
    // Its top-level window with this caption, or nullptr.
    HWND Window(const std::wstring& caption) const;
    HWND Main() const { return Window(kMainCaption); }
    // A control of a window of the program, by the window's and its own caption.
    HWND Control(const std::wstring& window, const std::wstring& caption) const;
    // The information panel: the label inside the main window's "Infos" group box.
    HWND Info() const;
    // The control that has the keyboard focus in the program.
    HWND Focus() const;
    // A message box the program shows now (a visible window of the dialog class), or
    // nullptr.
    HWND ShownMessageBox() const;

    // Runs `act` while the program's thread is suspended: whatever `act` posts to the
    // program is all in its queue, in that order, when the program next looks. The
    // program answers no sent message meanwhile, so `act` must not ask it anything
    // (find its windows before).
    void WhilePaused(const std::function<void()>& act) const;

    // Returns once the program has looked at the pointer again: two messages sent
    // and answered, so its loop has run out of messages at least once in between.
    void Settle() const;

    bool Running() const;
    // Waits for the program's end; its exit code, or STILL_ACTIVE when it does not end.
    DWORD WaitForExit() const;

  private:
    PROCESS_INFORMATION process_{};
};

}  // namespace programtest
