/*
 * Turns report text into CR LF lines and sends it out as UTF-8, keeping a run's lines in memory
 * for the journal too.
 */
#include "console_text.h"

#include <cstdio>

#include "wide_text.h"

std::wstring WithWindowsLineBreaks(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' || text[i] == L'\n') {
            // Taking the pair as one break leaves converted text unchanged; a pair split between
            // two calls would give two.
            if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
                ++i;
            }
            out += L"\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

void TConsoleText::Write(std::wstring_view text) {
    const std::string bytes = WideToUtf8EscapingSurrogates(WithWindowsLineBreaks(text));
    std::fwrite(bytes.data(), 1, bytes.size(), stream_);
    std::fflush(stream_);
}

void TRunLines::Write(std::wstring_view text) {
    journal_ += WithWindowsLineBreaks(text);
    screen_.Write(text);
}
