// Where ScourwellCmd's text goes: standard output, as UTF-8 with CR LF line breaks, and,
// for a run's own lines, the journal's block too.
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
    // Writes the text at once: nothing waits in a buffer, so a run that is stopped keeps
    // what it printed.
    void Write(std::wstring_view text);

  private:
    std::FILE* stream_;
};

// A run's lines as the run makes them, each written once: shown on the console at once
// and added to the journal's lines. What the console shows around a run (its title,
// the summary, the exit code) and a long walk's progress are not the run's lines: the
// journal's block writes its own head and summary from the run's counts.
class TRunLines {
  public:
    explicit TRunLines(TConsoleText& screen) : screen_(screen) {}
    // A line, or part of one, of the run: on the console and in the journal's lines.
    void Write(std::wstring_view text);
    // A line for the person watching only (the progress of a long walk).
    void Show(std::wstring_view text) { screen_.Write(text); }
    // Whether the run's last line is still open: its text so far ends without a break.
    bool LineOpen() const { return !journal_.empty() && !journal_.ends_with(L"\n"); }
    // The run's lines for the journal, CR LF line breaks.
    const std::wstring& ForJournal() const { return journal_; }

  private:
    TConsoleText& screen_;
    std::wstring journal_;
};
