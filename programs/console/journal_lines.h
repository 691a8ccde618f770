// A journal file's bytes as lines of text, a piece at a time, in bounded memory: UTF-8
// with or without its byte order mark, or UTF-16 with one (a journal saved again by
// Notepad or Windows PowerShell). Free of Windows.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class TJournalLines {
  public:
    // Longest line kept whole, in bytes; of a longer one only its end is kept (where a
    // start marker written after a fragment would be), and it is marked damaged.
    static constexpr std::size_t kMostLineBytes = 256 * 1024;

    // `onLine` gets each line without its break, and whether part of it was lost.
    explicit TJournalLines(std::function<void(std::wstring_view, bool)> onLine)
        : onLine_(std::move(onLine)) {}
    void Feed(std::string_view bytes);
    // The last line, when the file does not end with a break.
    void Finish();

  private:
    enum class TEncoding { Unknown, Utf8, Utf16Le, Utf16Be };
    void Byte(char byte);
    void EndLine();
    void KeepLineBounded();

    std::function<void(std::wstring_view, bool)> onLine_;
    TEncoding encoding_ = TEncoding::Unknown;
    std::string start_;  // the first bytes, until the byte order mark is known
    std::string line_;   // the current line's bytes, in the file's encoding
    bool damaged_ = false;
    bool oddByte_ = false;  // UTF-16: the first byte of a unit is in line_'s end
};
