// /bilan: on Windows: the files of a folder of journals, each read a piece at a time.
#include <windows.h>

#include <new>
#include <vector>

#include "console_journal_win.h"
#include "extended_path_win.h"
#include "find_handle_win.h"
#include "journal_lines.h"
#include "printable_text.h"
#include "system_message_win.h"
#include "windows_path.h"

namespace {

std::wstring TooLarge() {
    return L"plus de " + std::to_wstring(kMostJournalBytes >> 20) + L" Mio, plus qu'un journal n'en atteint";
}

// Reads one journal into the table; false with the reason when it cannot be read.
bool ReadJournalFile(const std::wstring& path, const std::wstring& name, TFleetTable& table, int& wholeBlocks,
                     std::wstring& why) {
    // A link is opened as itself, should the name have become one since the listing; the sharing
    // flags let others write, rename or delete the journal meanwhile.
    const HANDLE opened = CreateFileW(
        ExtendedPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        why = SystemMessage(GetLastError());
        return false;
    }
    const THandle file(opened);
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        why = L"ce n'est pas un fichier";
        return false;
    }
    std::uint64_t total = 0;
    // Bytes go from lines to parser, and each run the parser makes comes back here to be counted
    // and added. The file name is set first, since Add tells files apart by it.
    TJournalParser parser([&](TJournalRun&& run) {
        run.file = name;
        ++wholeBlocks;
        table.Add(run);
    });
    TJournalLines lines([&parser](std::wstring_view line, bool damaged) { parser.Line(line, damaged); });
    std::vector<char> chunk(256 * 1024);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) {
            why = SystemMessage(GetLastError());
            // Runs added before the failure stay in the table, though the file is reported as
            // unreadable.
            return false;
        }
        if (got == 0) {
            break;
        }
        total += got;
        // Counted again while reading, as the file may have grown since its size was listed; the
        // piece that passes the limit is not parsed.
        if (total > kMostJournalBytes) {
            why = TooLarge();
            return false;
        }
        lines.Feed(std::string_view(chunk.data(), got));
    }
    // A last line without a break is still held in lines and reaches the parser only now.
    lines.Finish();
    return true;
}

}  // namespace

// Gives nullopt only when the folder's listing cannot be opened; a journal that fails adds a line
// to problems and the next one is read, except after a lack of memory.
std::optional<TJournalFolder> ReadJournalFolder(const std::wstring& folder) {
    const std::wstring base = WithBackslash(folder);
    WIN32_FIND_DATAW data{};
    TFindHandle find(base + L"*", data);
    if (!find.Opened()) {
        return std::nullopt;
    }
    TJournalFolder reading;
    do {
        // The continue goes to the loop's condition, so find.Next still moves on; this also passes
        // over "." and "..".
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            continue;
        }
        const std::wstring name = data.cFileName;
        ++reading.files;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            reading.problems.push_back(L"Journal non lu (c'est un lien) : " + PrintedName(base + name));
            continue;
        }
        // Widened before the shift, as shifting a 32-bit value by 32 is undefined: high 1 and low
        // 0 make 4294967296 bytes.
        const std::uint64_t size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
        if (size > kMostJournalBytes) {
            reading.problems.push_back(L"Journal illisible : " + PrintedName(base + name) + L" (" +
                                       TooLarge() + L")");
            continue;
        }
        int wholeBlocks = 0;
        std::wstring why;
        bool read = false;
        try {
            read = ReadJournalFile(base + name, name, reading.table, wholeBlocks, why);
        } catch (const std::bad_alloc&) {
            // The machines read so far keep their lines; what follows is not read.
            reading.problems.push_back(L"Journal lu en partie : " + PrintedName(base + name) +
                                       L" (mémoire insuffisante : les journaux suivants ne sont pas lus)");
            break;
        }
        if (!read) {
            reading.problems.push_back(L"Journal illisible : " + PrintedName(base + name) + L" (" +
                                       PrintedName(why) + L")");
        } else if (wholeBlocks == 0) {
            reading.problems.push_back(L"Aucun bloc entier dans le journal : " + PrintedName(base + name));
        }
    } while (find.Next(data));
    return reading;
}
