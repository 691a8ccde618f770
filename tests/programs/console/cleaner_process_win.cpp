/*
 * Runs the cleaner or the command interpreter as a child process and brings back its exit code,
 * and for the cleaner also its output and whether it owned a window. RunCleaner only builds a
 * quoted command line and hands it to RunCleanerTyped, which does the work with a pipe, a reading
 * thread and a polling loop. That function depends on the order in which the pipe's ends are
 * closed and the thread is joined. FileSha256 stands apart and hashes a file for comparison. A
 * pipe, process or hash that cannot be had ends in a runtime_error.
 */
#include "cleaner_process_win.h"

#include <windows.h>

#include <wincrypt.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace consoletest {
namespace {

// The flag is only ever set, so one sighting counts for the whole run.
struct TWindowSearch {
    DWORD process;
    bool found = false;
};

// Returning FALSE ends the enumeration at the first match. Visibility isn't tested, so a hidden
// top-level window counts as well.
BOOL CALLBACK FindWindowOf(HWND hwnd, LPARAM data) {
    auto* search = reinterpret_cast<TWindowSearch*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == search->process) {
        search->found = true;
        return FALSE;
    }
    return TRUE;
}

// Nothing inside is escaped: an argument that holds a quote or ends in a backslash would not
// arrive as one plain argument.
std::wstring Quoted(const std::wstring& argument) {
    return L"\"" + argument + L"\"";
}

}  // namespace

// Built from the test's own executable, so the current folder has no influence.
std::filesystem::path CleanerPath() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return std::filesystem::path(self).parent_path() / L"ScourwellCmd.exe";
}

TCleanerRun RunCleaner(const std::vector<std::wstring>& arguments) {
    std::wstring typed;
    for (const std::wstring& argument : arguments) {
        typed += (typed.empty() ? L"" : L" ") + Quoted(argument);
    }
    return RunCleanerTyped(typed);
}

TCleanerRun RunCleanerTyped(const std::wstring& typed) {
    // The TRUE makes both pipe ends inheritable; the read end is then taken out again, so the
    // child receives only the end it writes to.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        throw std::runtime_error("no pipe");
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    const std::filesystem::path program = CleanerPath();
    // Not const, because CreateProcessW may write into the command line it is given.
    std::wstring commandLine = Quoted(program.wstring()) + L" " + typed;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    // Handle inheritance must be on for the child to get the pipe. Its current folder is the
    // cleaner's own, so a relative path on the command line resolves there.
    const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, program.parent_path().c_str(), &startup, &process);
    // The parent's copy has to go before the output is read: while any write handle is open,
    // ReadFile never reports the end and the join below would wait forever.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        throw std::runtime_error("cannot start ScourwellCmd.exe");
    }
    TCleanerRun run;
    // The output is read on a thread of its own, so that a full pipe never stops the
    // cleaner while the windows are looked for here.
    std::thread reader([&] {
        char chunk[4096];
        DWORD got = 0;
        while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0) {
            run.output.append(chunk, got);
        }
    });
    TWindowSearch search{process.dwProcessId};
    const ULONGLONG deadline = GetTickCount64() + 300'000;
    while (WaitForSingleObject(process.hProcess, 10) == WAIT_TIMEOUT) {
        EnumWindows(&FindWindowOf, reinterpret_cast<LPARAM>(&search));
        run.showedAWindow = run.showedAWindow || search.found;
        // After five minutes the child is ended with code 99. The loop then goes round until the
        // process handle is signalled, so the exit code read later is final.
        if (GetTickCount64() > deadline) {
            TerminateProcess(process.hProcess, 99);
        }
    }
    // The thread uses both run and readEnd, so it must finish before the handle is closed and the
    // output returned.
    reader.join();
    CloseHandle(readEnd);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    run.exitCode = code;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

std::wstring FileSha256(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // Both start at zero so that, when the chain below stops early, only the handles really
    // obtained are released.
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    BYTE digest[32];
    DWORD size = sizeof digest;
    const bool done = CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT) &&
                      CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash) &&
                      CryptHashData(hash, reinterpret_cast<const BYTE*>(bytes.data()),
                                    static_cast<DWORD>(bytes.size()), 0) &&
                      CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0);
    if (hash) {
        CryptDestroyHash(hash);
    }
    if (provider) {
        CryptReleaseContext(provider, 0);
    }
    // Reading through the buffer's iterators doesn't set the stream's end flag, so a failed stream
    // here means the file did not open, not that it was read to its end.
    if (!in || !done) {
        throw std::runtime_error("cannot fingerprint a file");
    }
    std::wstring hex;
    for (const BYTE byte : digest) {
        // High half first, and leading zeros are kept: 0x0A becomes "0a", so the result is always
        // 64 characters.
        hex += L"0123456789abcdef"[byte >> 4];
        hex += L"0123456789abcdef"[byte & 15];
    }
    return hex;
}

// With /c the interpreter exits once the line has run, which ends the wait, and its exit code is
// the result. The output isn't captured here.
unsigned RunCommandInterpreter(const std::wstring& commandLine, const std::filesystem::path& folder) {
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring interpreter = std::wstring(system) + L"\\cmd.exe";
    std::wstring line = L"cmd.exe /c " + commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(interpreter.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process)) {
        throw std::runtime_error("cannot start cmd.exe");
    }
    WaitForSingleObject(process.hProcess, 300'000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

}  // namespace consoletest
