#include "fleet_table.h"

#include "ascii_case.h"
#include "printable_text.h"

namespace {

constexpr std::int64_t kOneDay = 24 * 60 * 60;

// The name a journal file is given after its machine: "PC-01.log" is PC-01's.
std::wstring_view MachineOfFile(std::wstring_view file) {
    return file.substr(0, file.rfind(L'.'));
}

std::wstring Remarks(const TJournalRun& run, std::int64_t now) {
    std::wstring remarks;
    if (run.when > now + kOneDay) {
        remarks = L"date postérieure de plus d'un jour à ce bilan";
    }
    if (AsciiUpper(MachineOfFile(run.file)) != AsciiUpper(run.machine)) {
        remarks += std::wstring(remarks.empty() ? L"" : L", ") + L"machine autre que celle du nom du journal";
    }
    return remarks;
}

}  // namespace

std::wstring TableField(std::wstring_view text) {
    std::wstring field(text);
    if (!field.empty() && std::wstring_view(L"=+-@\t\r").find(field[0]) != std::wstring_view::npos) {
        field.insert(0, 1, L'\'');
    }
    if (field.find_first_of(L";\"\r\n") == std::wstring::npos) {
        return field;
    }
    std::wstring quoted = L"\"";
    for (const wchar_t c : field) {
        quoted += c == L'"' ? L"\"\"" : std::wstring(1, c);
    }
    return quoted + L"\"";
}

void TFleetTable::Add(TJournalRun run) {
    const std::wstring key = AsciiUpper(run.machine);
    const auto kept = newest_.find(key);
    if (kept == newest_.end()) {
        newest_.emplace(key, std::move(run));
    } else if (kept->second.when <= run.when) {
        kept->second = std::move(run);
    }
}

std::wstring TFleetTable::Text(std::int64_t now) const {
    std::wstring table =
        L"machine;date;trouvés;supprimés;restants;non lus;documents détruits;code;journal;remarques\r\n";
    for (const auto& [key, run] : newest_) {
        // The names as the journal printed them, printed again: a journal is anyone's text.
        table += TableField(PrintedName(run.machine)) + L";" + TableField(run.date) + L";" +
                 std::to_wstring(run.found) + L";" + std::to_wstring(run.removed) + L";" +
                 std::to_wstring(run.remaining) + L";" + std::to_wstring(run.unread) + L";" +
                 (run.destroyed ? std::to_wstring(*run.destroyed) : std::wstring()) + L";" +
                 std::to_wstring(run.exitCode) + L";" + TableField(PrintedName(run.file)) + L";" +
                 TableField(Remarks(run, now)) + L"\r\n";
    }
    return table;
}
