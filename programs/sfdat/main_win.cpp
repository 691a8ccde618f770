// Windows entry: arguments arrive as UTF-16 (wmain, linked with -municode), so any
// path can be named; output is UTF-8.

#include "cli_console_win.h"
#include "grown_answer_win.h"
#include "sfdat.h"

#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

// sf.dat in the folder of the running program.
std::filesystem::path SignatureFileBeside() {
    const std::wstring program = GrownAnswer([](wchar_t* buffer, DWORD size) {
                                     return GetModuleFileNameW(nullptr, buffer, size);
                                 }).value_or(L"");
    return std::filesystem::path(program).parent_path() / L"sf.dat";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::ios::sync_with_stdio(false);
    TUtf8Console console;
    try {
        const std::vector<std::filesystem::path> args(argv + 1, argv + argc);
        return RunSfdat(args, SignatureFileBeside(), std::cout, std::cerr);
    } catch (...) {
        return SfdatStopped("unexpected error", std::cout, std::cerr);
    }
}
