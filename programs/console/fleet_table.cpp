/*
 * Folds the runs of many journals into one record per machine, then writes each record as one line
 * of text. Add holds the newest run of the file being read in newest, and merges it into settled
 * through Worse once another file names the machine. Write makes that choice a last time, and
 * Remarks qualifies the run chosen. Runs point to files by index in files_, so one file's runs
 * must come in a row.
 */
#include "fleet_table.h"

#include <algorithm>

#include "printable_text.h"

namespace {

// The name a journal file is given after its machine: "PC-01.log" is PC-01's.
std::wstring_view MachineOfFile(std::wstring_view file) {
    return file.substr(0, file.rfind(L'.'));
}

// How bad a code is for the machine: of 0 to 3 the higher; 4 (nothing done) checked
// nothing, as 2; the journal's 8 says nothing of the machine.
int Severity(int exitCode) {
    // With 8 as the divisor, 9 ranks as 1, while 12 leaves 4 and so ranks as 2.
    const int code = exitCode % kExitNoJournal;
    return code == kExitCommandLine ? kExitNotChecked : code;
}

std::wstring Count(int count) {
    // An empty field tells a run that did not look from one that found 0.
    return count < 0 ? std::wstring() : std::to_wstring(count);
}

}  // namespace

std::wstring TableField(std::wstring_view text) {
    std::wstring field(text);
    if (!field.empty() && std::wstring_view(L"=+-@\t\r").find(field[0]) != std::wstring_view::npos) {
        field.insert(0, 1, L'\'');
    }
    // The apostrophe is already in, so =a;b comes out as "'=a;b", with the apostrophe inside the
    // quotes.
    if (field.find_first_of(L";\"\r\n") == std::wstring::npos) {
        return field;
    }
    std::wstring quoted = L"\"";
    for (const wchar_t c : field) {
        quoted += c == L'"' ? L"\"\"" : std::wstring(1, c);
    }
    return quoted + L"\"";
}

const TFleetTable::TKeptRun& TFleetTable::Worse(const TKeptRun& a, const TKeptRun& b) {
    const int severityA = Severity(a.exitCode), severityB = Severity(b.exitCode);
    if (severityA != severityB) {
        return severityA > severityB ? a : b;
    }
    // On equal dates b wins; the callers pass the newest run as b, so a tie goes to the file read
    // last.
    return a.when > b.when ? a : b;
}

void TFleetTable::Add(const TJournalRun& run) {
    // Only the last name is compared: files given as A, B, A would make three entries, and A could
    // count twice for a machine.
    if (files_.empty() || files_.back() != run.file) {
        files_.push_back(run.file);
    }
    const auto file = static_cast<std::uint32_t>(files_.size() - 1);
    // Everything that may fail for memory is made before the table changes.
    TKeptRun kept;
    kept.when = run.when;
    // A date shorter than 19 characters leaves zeros behind it, and Write stops at the first of
    // them.
    std::copy_n(run.date.begin(), std::min(run.date.size(), kept.date.size()), kept.date.begin());
    kept.found = run.found;
    kept.removed = run.removed;
    kept.remaining = run.remaining;
    kept.unread = run.unread;
    kept.exitCode = run.exitCode;
    kept.destroyed = run.destroyed.value_or(-1);
    kept.file = file;
    const auto [at, added] = machines_.try_emplace(run.machine);
    // The map finds a machine whatever its case, and its key stays the first spelling met, so a
    // different one is kept with the run.
    if (at->first != run.machine) {
        kept.spelling = run.machine;
    }
    TMachine& machine = at->second;
    const bool otherNames = CompareMachines(MachineOfFile(run.file), run.machine) != 0;
    if (added) {
        machine.newest = std::move(kept);
        machine.latest = run.when;
        machine.firstFile = file;
    } else if (machine.newest.file != file) {
        // The last file's newest run is known now: it is kept if it is the worse.
        machine.settled = machine.settled ? Worse(*machine.settled, machine.newest) : machine.newest;
        machine.newest = std::move(kept);
        ++machine.files;
    } else if (machine.newest.when <= run.when) {
        machine.newest = std::move(kept);
    }
    // Covers runs that the line drops too, so a date in the future is remarked on even when its
    // run is not shown.
    machine.latest = std::max(machine.latest, run.when);
    if (otherNames && !machine.otherNamesFile) {
        machine.otherNamesFile = file;
    }
}

std::wstring TFleetTable::Remarks(const TMachine& kept, const TKeptRun& shown, std::int64_t now) const {
    std::vector<std::wstring> remarks;
    if (kept.latest > now) {
        remarks.push_back(L"date postérieure à ce bilan");
    }
    if (kept.otherNamesFile) {
        std::wstring remark = L"machine autre que celle du nom du journal";
        if (*kept.otherNamesFile != shown.file) {
            remark += L" (" + PrintedName(files_[*kept.otherNamesFile]) + L")";
        }
        remarks.push_back(remark);
    }
    if (kept.files > 1) {
        // The file named must not be the line's own: when that is firstFile, newest comes from a
        // later file, as files is above 1.
        const std::uint32_t other = kept.firstFile != shown.file ? kept.firstFile : kept.newest.file;
        std::wstring remark = L"machine aussi dans " + PrintedName(files_[other]);
        if (kept.files == 3) {
            remark += L" et 1 autre journal";
        } else if (kept.files > 3) {
            // One file is on the line and one is named: 5 files leave 3 others.
            remark += L" et " + std::to_wstring(kept.files - 2) + L" autres journaux";
        }
        remarks.push_back(remark);
    }
    std::wstring text;
    for (const std::wstring& remark : remarks) {
        text += (text.empty() ? L"" : L", ") + remark;
    }
    return text;
}

void TFleetTable::Write(std::int64_t now, const std::function<void(std::wstring_view)>& line) const {
    line(L"machine;date;trouvés;supprimés;restants;non lus;documents détruits;code;journal;remarques\r\n");
    for (const auto& [machine, kept] : machines_) {
        const TKeptRun& shown = kept.settled ? Worse(*kept.settled, kept.newest) : kept.newest;
        // The names as the journal printed them, printed again: a journal is anyone's text.
        const std::wstring& spelling = shown.spelling.empty() ? machine : shown.spelling;
        line(TableField(PrintedName(spelling)) + L";" +
             TableField(
                 std::wstring(shown.date.begin(), std::find(shown.date.begin(), shown.date.end(), L'\0'))) +
             L";" + std::to_wstring(shown.found) + L";" + std::to_wstring(shown.removed) + L";" +
             std::to_wstring(shown.remaining) + L";" + std::to_wstring(shown.unread) + L";" +
             Count(shown.destroyed) + L";" + std::to_wstring(shown.exitCode) + L";" +
             TableField(PrintedName(files_[shown.file])) + L";" + TableField(Remarks(kept, shown, now)) +
             L"\r\n");
    }
}
