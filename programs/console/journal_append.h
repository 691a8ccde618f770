// Appending a block to a journal so that the file never holds less than a whole story:
// the block starts on a line of its own whatever the file ended with, and a write that
// fails or writes short is undone. The file itself is the system's (journal_append_win).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A journal held open alone. Each call returns false with the system's reason.
class TJournalFile {
  public:
    virtual ~TJournalFile() = default;
    virtual bool Size(std::uint64_t& size, std::wstring& why) = 0;
    virtual bool ReadLastByte(std::uint64_t size, char& byte, std::wstring& why) = 0;
    // Writes at `offset`; `written` may come back short without a reason.
    virtual bool Write(std::uint64_t offset, std::string_view bytes, std::size_t& written,
                       std::wstring& why) = 0;
    virtual bool Flush(std::wstring& why) = 0;
    virtual bool CutTo(std::uint64_t size, std::wstring& why) = 0;
};

// Appends `block` (wide text) as UTF-8: a byte order mark first when the file is empty,
// a line break first when it does not end with one. False, with the reason of the call
// that failed, when it could not; the file is then cut back to the size it had.
bool AppendJournalBlock(TJournalFile& file, std::wstring_view block, std::wstring& why);
