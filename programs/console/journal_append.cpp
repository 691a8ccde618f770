/*
 * Writes a block at the size the journal had, flushes it, and cuts the file back to that size when
 * either step fails.
 */
#include "journal_append.h"

#include "wide_text.h"

bool AppendJournalBlock(TJournalFile& file, std::wstring_view block, std::wstring& why) {
    std::uint64_t size = 0;
    if (!file.Size(size, why)) {
        return false;
    }
    char last = '\n';
    if (size > 0 && !file.ReadLastByte(size, last, why)) {
        return false;
    }
    // Notepad shows the accents of a UTF-8 file that says it is one.
    std::string bytes = size == 0 ? "\xEF\xBB\xBF" : last == '\n' ? "" : "\r\n";
    bytes += WideToUtf8EscapingSurrogates(block);
    std::size_t written = 0;
    bool done = file.Write(size, bytes, written, why);
    if (done && written != bytes.size()) {
        why = L"écriture incomplète : " + std::to_wstring(written) + L" octets sur " +
              std::to_wstring(bytes.size());
        done = false;
    }
    // A failed or short write skips the flush, so why keeps the first reason.
    done = done && file.Flush(why);
    if (!done) {
        // A reason of its own, so that a failed cut adds to the first failure's reason instead of
        // replacing it.
        std::wstring cutWhy;
        if (!file.CutTo(size, cutWhy)) {
            why += L" ; le journal n'a pas pu être ramené à sa taille d'avant (" + cutWhy + L")";
        }
    }
    return done;
}
