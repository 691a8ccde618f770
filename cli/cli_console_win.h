// A console shows a command-line tool's UTF-8 output as such while the tool runs, and
// gets its code page back after.
#pragma once

#include <windows.h>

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
