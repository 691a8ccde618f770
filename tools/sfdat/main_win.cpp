// Windows entry: arguments arrive as UTF-16 (wmain, linked with -municode), so any
// path can be named; output is UTF-8.

#include "cli_console_win.h"
#include "sfdat.h"

#include <windows.h>

#include <iostream>
#include <vector>

int wmain(int argc, wchar_t** argv) {
    std::ios::sync_with_stdio(false);
    TUtf8Console console;
    const std::vector<std::filesystem::path> args(argv + 1, argv + argc);
    return RunSfdat(args, std::cout, std::cerr);
}
