/*
 * Writes a run as a block of labelled lines, reads such blocks back, and reduces the runs to one
 * CSV line per machine. JournalBlock and ReadJournal are two halves of one format: the markers,
 * the labels and the order head, run lines, summary, exit code must agree in both, or runs are
 * lost or read with zeros. The runs ReadJournal returns are what SummaryTable takes, and its
 * choice of the last run relies on dates that sort as text.
 */
#include "console_journal.h"

#include <algorithm>
#include <map>
#include <optional>

#include "ascii_case.h"
#include "console_text.h"

namespace {

// ReadJournal compares whole lines with these markers, so changing one makes journals already
// written unreadable.
constexpr std::wstring_view kBlockStart = L"===== Brindlecove Scourwell =====";
constexpr std::wstring_view kBlockEnd = L"===== fin =====";
constexpr std::wstring_view kSummaryStart = L"Résumé :";

// The lines of a text, without their breaks.
std::vector<std::wstring_view> Lines(std::wstring_view text) {
    // The views point into `text`, which must outlive them. A closing line break adds no empty
    // line: "a\r\nb\n" gives "a" and "b".
    std::vector<std::wstring_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find(L'\n');
        std::wstring_view line = text.substr(0, end);
        if (line.ends_with(L'\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::wstring_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

// "Machine : PC1" with the label "Machine" gives "PC1". The separator must follow the label at
// once, so a label that merely begins a longer one does not match.
std::optional<std::wstring_view> Field(std::wstring_view line, std::wstring_view label) {
    if (!line.starts_with(label) || !line.substr(label.size()).starts_with(L" : ")) {
        return std::nullopt;
    }
    return line.substr(label.size() + 3);
}

// Reads the leading digits and stops at the first other character, so "2 (...)" gives 2; text
// without a leading digit gives 0.
int Number(std::wstring_view text) {
    int value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') {
            break;
        }
        value = value * 10 + (c - L'0');
    }
    return value;
}

// A CSV field: as it is, or quoted when it holds a comma, a quote or a line break.
std::wstring CsvField(const std::wstring& text) {
    if (text.find_first_of(L",\"\r\n") == std::wstring::npos) {
        return text;
    }
    std::wstring quoted = L"\"";
    for (const wchar_t c : text) {
        // A quote inside the field is doubled: a"b comes out as "a""b".
        quoted += c == L'"' ? L"\"\"" : std::wstring(1, c);
    }
    return quoted + L"\"";
}

}  // namespace

std::wstring JournalBlock(const TJournalHead& head, std::wstring_view lines, bool clean,
                          const TConsoleTally& tally, int exitCode) {
    std::wstring block = std::wstring(kBlockStart) + L"\n";
    block += L"Machine : " + head.machine + L"\n";
    block += L"Compte : " + head.account + L"\n";
    block += L"Date : " + head.date + L"\n";
    block += L"Version : " + head.version + L"\n";
    block += L"Signatures (SHA-256) : " + head.signatures + L"\n";
    // Must stay the last line of the head: ReadJournal leaves the head when it meets it and would
    // take no later head field.
    block += std::wstring(L"Mode : ") + (clean ? L"nettoyage" : L"détection") + L"\n";
    block += lines;
    // Ends a last line left open, so that the summary's heading stands on a line of its own, as
    // ReadJournal needs to recognise it.
    if (!lines.empty() && !lines.ends_with(L'\n')) {
        block += L"\n";
    }
    block += SummaryText(clean, tally);
    // Comes after the summary because ReadJournal looks for the exit code only once it has seen
    // the summary's heading.
    block += L"Code de sortie : " + std::to_wstring(exitCode) + L" (" + ExitCodeMeaning(exitCode) + L")\n";
    block += std::wstring(kBlockEnd) + L"\n";
    return WithWindowsLineBreaks(block);
}

std::vector<TJournalRun> ReadJournal(std::wstring_view text) {
    std::vector<TJournalRun> runs;
    std::optional<TJournalRun> current;
    bool inHead = false, inSummary = false;
    for (const std::wstring_view line : Lines(text)) {
        if (line == kBlockStart) {
            // A start marker inside an unfinished block throws that block away and begins afresh,
            // so a run cut short does not swallow the next one.
            current.emplace();
            inHead = true;
            inSummary = false;
            continue;
        }
        // Lines outside a block are skipped.
        if (!current) {
            continue;
        }
        if (line == kBlockEnd) {
            runs.push_back(std::move(*current));
            current.reset();
            continue;
        }
        if (inHead) {
            if (const auto machine = Field(line, L"Machine")) {
                current->machine = *machine;
            } else if (const auto date = Field(line, L"Date")) {
                current->date = *date;
            } else if (Field(line, L"Mode")) {
                // From here on, a run line that happens to look like "Machine : ..." can no longer
                // change the head.
                inHead = false;
            }
            continue;
        }
        if (line == kSummaryStart) {
            inSummary = true;  // the last summary of the block counts
            continue;
        }
        // The run's own lines are passed over until the summary begins.
        if (!inSummary) {
            continue;
        }
        if (const auto found = Field(line, L"Fichiers infectés trouvés")) {
            current->found = Number(*found);
        } else if (const auto removed = Field(line, L"Fichiers infectés supprimés")) {
            current->removed = Number(*removed);
        } else if (const auto remaining = Field(line, L"Fichiers infectés restants")) {
            current->remaining = Number(*remaining);
        } else if (const auto unread = Field(line, L"Fichiers non lus")) {
            current->unread = Number(*unread);
        } else if (const auto code = Field(line, L"Code de sortie")) {
            current->exitCode = Number(*code);
        }
    }
    return runs;
}

std::wstring SummaryTable(const std::vector<TJournalRun>& runs) {
    // Machine names compare as Windows compares them, without regard to case.
    std::map<std::wstring, const TJournalRun*> last;
    for (const TJournalRun& run : runs) {
        // The map holds pointers into `runs`, which stays unchanged meanwhile; a machine seen for
        // the first time starts with a null one.
        const TJournalRun*& kept = last[AsciiUpper(run.machine)];
        // Dates compare as text, which works because they run from year to second with leading
        // zeros: "2026-09-30 ..." is less than "2026-12-15 ...". On equal dates the later entry in
        // `runs` wins.
        if (!kept || kept->date <= run.date) {
            kept = &run;
        }
    }
    std::wstring table = L"machine,date,trouvés,supprimés,restants,non lus,code\r\n";
    // The upper-case key serves only to group and sort; the line shows the name as the kept run
    // spells it.
    for (const auto& [name, run] : last) {
        table += CsvField(run->machine) + L"," + CsvField(run->date) + L"," + std::to_wstring(run->found) +
                 L"," + std::to_wstring(run->removed) + L"," + std::to_wstring(run->remaining) + L"," +
                 std::to_wstring(run->unread) + L"," + std::to_wstring(run->exitCode) + L"\r\n";
    }
    return table;
}
