/*
 * Starts the program under test as a separate process and drives it through its window handles.
 * Windows are found by enumerating the desktop and filtering by process id and window class, then
 * by caption, which is read with messages that time out. The constructor returns only once the
 * main window is visible, so the other methods can look windows up at once. Each lookup enumerates
 * afresh; no window handle is kept between calls. Waiting is done by polling through WaitUntil, so
 * a program that hangs gives a failed check.
 */
#include "program_process.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace programtest {
namespace {
// Limits each sent message, since a plain SendMessage to a hung program would block the test with
// it.
constexpr UINT kSendTimeoutMs = 5000;
// Must equal the class name the program registers for its forms; otherwise Windows() stays empty
// and the constructor gives up waiting.
constexpr wchar_t kFormClass[] = L"ScourwellForm";

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

// Travels through the enumeration's LPARAM: `process` is the filter going in, `found` the matches
// coming out in z-order.
struct Search {
    DWORD process;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectForm(HWND hwnd, LPARAM lp) {
    auto* search = reinterpret_cast<Search*>(lp);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    // The program's own forms only, not the helper windows the system gives a process.
    if (process == search->process && ClassOf(hwnd) == kFormClass)
        search->found.push_back(hwnd);
    return TRUE;
}

BOOL CALLBACK CollectMessageBox(HWND hwnd, LPARAM lp) {
    auto* search = reinterpret_cast<Search*>(lp);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == search->process && IsWindowVisible(hwnd) && ClassOf(hwnd) == L"#32770")
        search->found.push_back(hwnd);
    return TRUE;
}

struct ChildSearch {
    std::wstring caption;
    HWND found;
};

// Returning FALSE ends the enumeration, so among children with equal captions the first one
// enumerated wins.
BOOL CALLBACK MatchCaption(HWND hwnd, LPARAM lp) {
    auto* search = reinterpret_cast<ChildSearch*>(lp);
    if (Text(hwnd) == search->caption) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The build copies Scourwell.exe beside this test, so that the tests can give it a
// signature file of their own without touching the shipped one.
std::filesystem::path ProgramPath() {
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    return std::filesystem::path(self).parent_path() / L"Scourwell.exe";
}
}  // namespace

// The condition is tested before the clock, so it is evaluated at least once even with no patience
// at all.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::wstring Text(HWND hwnd) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &length))
        return L"<no answer>";
    // One more than the length, for the terminating null: "&OK" reports 3, gets a buffer of 4, and
    // is cut back to the 3 characters copied.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL,
                        kSendTimeoutMs, &copied);
    text.resize(copied);
    return text;
}

HWND ChildByCaption(HWND parent, const std::wstring& caption) {
    // The check for a null parent matters: EnumChildWindows would then go through the desktop's
    // top-level windows, including those of other programs.
    ChildSearch search{caption, nullptr};
    if (parent)
        EnumChildWindows(parent, &MatchCaption, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

POINT CentreOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

Program::Program() {
    const std::filesystem::path program = ProgramPath();
    // The quotes keep a path with spaces in one piece. The string is a local copy because
    // CreateProcessW requires a writable command line.
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        program.parent_path().c_str(), &startup, &process_)) {
        throw std::runtime_error("cannot start " + program.string());
    }
    // Input idle does not yet mean the main window is visible, so its visibility is polled for
    // afterwards.
    WaitForInputIdle(process_.hProcess, 20000);
    if (!WaitUntil([this] { return Main() && IsWindowVisible(Main()); }))
        throw std::runtime_error("the main window did not show");
}

Program::~Program() {
    if (Running()) {
        TerminateProcess(process_.hProcess, 1);
        // TerminateProcess returns before the process is gone; waiting keeps its windows and mutex
        // from reaching into the next test.
        WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

std::vector<HWND> Program::Windows() const {
    Search search{process_.dwProcessId, {}};
    EnumWindows(&CollectForm, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND Program::Window(const std::wstring& caption) const {
    for (HWND hwnd : Windows()) {
        if (Text(hwnd) == caption)
            return hwnd;
    }
    return nullptr;
}

HWND Program::Control(const std::wstring& window, const std::wstring& caption) const {
    return ChildByCaption(Window(window), caption);
}

HWND Program::Info() const {
    HWND panel = ChildByCaption(Main(), L"Infos");
    return panel ? FindWindowExW(panel, nullptr, L"Static", nullptr) : nullptr;
}

HWND Program::Focus() const {
    // GetFocus would see only this test's own thread. GetGUIThreadInfo reads the program's first
    // thread and fails unless cbSize is set.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(process_.dwThreadId, &info) ? info.hwndFocus : nullptr;
}

HWND Program::ShownMessageBox() const {
    Search search{process_.dwProcessId, {}};
    EnumWindows(&CollectMessageBox, reinterpret_cast<LPARAM>(&search));
    return search.found.empty() ? nullptr : search.found.front();
}

void Program::WhilePaused(const std::function<void()>& act) const {
    struct Resume {
        HANDLE thread;
        ~Resume() { ResumeThread(thread); }
    };
    if (SuspendThread(process_.hThread) == static_cast<DWORD>(-1))
        throw std::runtime_error("cannot suspend the program's thread");
    // Created only after the suspension succeeded, so each resume matches one suspend; its
    // destructor runs even when `act` throws.
    const Resume resume{process_.hThread};
    act();
}

void Program::Settle() const {
    for (int i = 0; i < 2; ++i)
        SendMessageTimeoutW(Main(), WM_NULL, 0, 0, SMTO_NORMAL, kSendTimeoutMs, nullptr);
}

bool Program::Running() const {
    return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

DWORD Program::WaitForExit() const {
    // The result is not needed: if the wait runs out, the exit code read below is still
    // STILL_ACTIVE, which no test takes for 0.
    WaitUntil([this] { return !Running(); });
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

}  // namespace programtest
