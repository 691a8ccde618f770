// Windows entry: arguments arrive as UTF-16 (wmain, linked with -municode), so any
// path can be named; output is UTF-8.

#include "sfdat.h"

#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

// A console shows our UTF-8 output as such while we run, and gets its page back after.
class TUtf8Console {
  public:
    TUtf8Console() : previous_(GetConsoleOutputCP()) {
        if (previous_ != 0) {
            SetConsoleOutputCP(CP_UTF8);
        }
    }
    ~TUtf8Console() {
        if (previous_ != 0) {
            SetConsoleOutputCP(previous_);
        }
    }
    TUtf8Console(const TUtf8Console&) = delete;
    TUtf8Console& operator=(const TUtf8Console&) = delete;

  private:
    UINT previous_;
};

// sf.dat in the folder of the running program.
std::filesystem::path SignatureFileBeside() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path() / L"sf.dat";
        }
        name.resize(name.size() * 2);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::ios::sync_with_stdio(false);
    TUtf8Console console;
    const std::vector<std::filesystem::path> args(argv + 1, argv + argc);
    return RunSfdat(args, SignatureFileBeside(), std::cout, std::cerr);
}
