// Where ScourwellCmd's text goes: standard output, as UTF-8 with CR LF line breaks, and
// a copy kept for the journal.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// A line break in `text` (CR LF, or a lone CR as the program's reports write it, or a
// lone LF) as CR LF.
std::wstring WithWindowsLineBreaks(std::wstring_view text);

class TConsoleText {
  public:
    // Standard output, or the stream given (standard error for what is not the answer).
    explicit TConsoleText(std::FILE* stream = stdout) : stream_(stream) {}
    // Writes the text at once (nothing waits in a buffer: a run that is stopped keeps
    // what it printed) and keeps it.
    void Write(std::wstring_view text);
    // Writes the text at once without keeping it: a line for the person watching (the
    // progress of a long walk), not for the journal.
    void Show(std::wstring_view text);
    // Everything written so far, CR LF line breaks.
    const std::wstring& Written() const { return written_; }

  private:
    std::FILE* stream_;
    std::wstring written_;
};
