#include "console_journal.h"

#include <array>

#include "console_text.h"
#include "printable_text.h"

namespace {

constexpr std::wstring_view kBlockStart = L"===== Brindlecove Scourwell =====";
constexpr std::wstring_view kBlockEnd = L"===== fin =====";
constexpr std::wstring_view kSummaryStart = L"Résumé :";

std::optional<std::wstring_view> FieldValue(std::wstring_view line, std::wstring_view label) {
    if (!line.starts_with(label) || !line.substr(label.size()).starts_with(L" : ")) {
        return std::nullopt;
    }
    return line.substr(label.size() + 3);
}

// The digits of `text` as a number no larger than `most`, or nullopt: a sign, a letter,
// nothing at all or a number past `most` is no count.
std::optional<long long> Number(std::wstring_view text, long long most) {
    if (text.empty() || text.size() > 10) {
        return std::nullopt;
    }
    long long value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') {
            return std::nullopt;
        }
        value = value * 10 + (c - L'0');
    }
    return value <= most ? std::optional(value) : std::nullopt;
}

// The exit code's number, before its meaning in brackets.
std::wstring_view CodePart(std::wstring_view text) {
    return text.substr(0, text.find(L' '));
}

// The run's lines with no block marker in them: a file may be named after the marker,
// and a reader must not take its report line for the start of another block.
std::wstring WithoutMarkers(std::wstring_view lines) {
    std::wstring kept(lines);
    for (std::size_t at = kept.find(kBlockStart); at != std::wstring::npos; at = kept.find(kBlockStart, at)) {
        kept.replace(at, kBlockStart.size(), L"==== Brindlecove Scourwell ====");
    }
    return kept;
}

}  // namespace

namespace {

// The head's lines up to the run's mode, and then the lines as the console showed them.
std::wstring BlockStart(const TJournalHead& head, std::wstring_view mode, std::wstring_view lines) {
    std::wstring block = std::wstring(kBlockStart) + L"\n";
    block += L"Machine : " + PrintedName(head.machine) + L"\n";
    block += L"Compte : " + PrintedName(head.account) + L"\n";
    block += L"Date : " + head.date + L"\n";
    block += L"Version : " + head.version + L"\n";
    if (!head.signatures.empty()) {
        block += L"Signatures (SHA-256) : " + head.signatures + L"\n";
    }
    block += L"Mode : " + std::wstring(mode) + L"\n";
    block += WithoutMarkers(lines);
    if (!lines.empty() && !lines.ends_with(L'\n')) {
        block += L"\n";
    }
    return block;
}

std::wstring BlockEnd(int exitCode) {
    return L"Code de sortie : " + std::to_wstring(exitCode) + L" (" +
           ExitCodeMeaning(TCleaner::Console, exitCode) + L")\n" + std::wstring(kBlockEnd) + L"\n";
}

}  // namespace

std::wstring JournalBlock(const TJournalHead& head, std::wstring_view lines, bool clean,
                          const TConsoleTally& tally, int exitCode) {
    return WithWindowsLineBreaks(BlockStart(head, clean ? L"nettoyage" : L"détection", lines) +
                                 SummaryText(clean, tally) + BlockEnd(exitCode));
}

std::wstring RestoreJournalBlock(const TJournalHead& head, std::wstring_view lines, int exitCode) {
    return WithWindowsLineBreaks(BlockStart(head, L"restauration", lines) + BlockEnd(exitCode));
}

std::optional<std::int64_t> JournalDateSeconds(std::wstring_view date) {
    // YYYY-MM-DD HH:MM:SS, each part of fixed width.
    constexpr std::wstring_view kForm = L"dddd-dd-dd dd:dd:dd";
    if (date.size() != kForm.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < kForm.size(); ++i) {
        const bool digit = date[i] >= L'0' && date[i] <= L'9';
        if (kForm[i] == L'd' ? !digit : date[i] != kForm[i]) {
            return std::nullopt;
        }
    }
    const auto part = [&](std::size_t at, std::size_t width) {
        return *Number(date.substr(at, width), 9999);
    };
    const long long year = part(0, 4), month = part(5, 2), day = part(8, 2);
    const long long hour = part(11, 2), minute = part(14, 2), second = part(17, 2);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] + (month == 2 && leap ? 1 : 0) ||
        hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    // Days from 0000-03-01, months counted from March so that February ends the year.
    const long long y = month <= 2 ? year - 1 : year;
    const long long m = month <= 2 ? month + 9 : month - 3;
    const long long days = 365 * y + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + day - 1;
    return ((days * 24 + hour) * 60 + minute) * 60 + second;
}

void TJournalParser::Line(std::wstring_view line, bool damaged) {
    if (line.find(kBlockStart) != std::wstring_view::npos) {
        current_.emplace();  // a block still open was cut short: it is dropped
        inHead_ = true;
        inSummary_ = spoiled_ = hasDate_ = hasCode_ = false;
        return;
    }
    if (!current_) {
        return;
    }
    spoiled_ = spoiled_ || damaged;
    if (line == kBlockEnd) {
        if (!spoiled_ && hasDate_ && hasCode_ && !current_->machine.empty()) {
            onRun_(std::move(*current_));
        }
        current_.reset();
        return;
    }
    Field(line);
}

void TJournalParser::Field(std::wstring_view line) {
    TJournalRun& run = *current_;
    if (inHead_) {
        if (const auto machine = FieldValue(line, L"Machine")) {
            // A computer name has 15 characters, 90 at most as the printer escapes
            // them: a longer one is no machine's, and would make its line of the
            // table as long as a line of the file.
            constexpr std::size_t kMostMachineChars = 256;
            spoiled_ = spoiled_ || machine->size() > kMostMachineChars;
            run.machine = machine->substr(0, kMostMachineChars);
        } else if (const auto date = FieldValue(line, L"Date")) {
            const auto when = JournalDateSeconds(*date);
            spoiled_ = spoiled_ || !when;
            run.date = *date;
            run.when = when.value_or(0);
            hasDate_ = true;
        } else if (FieldValue(line, L"Mode")) {
            inHead_ = false;
        }
        return;
    }
    if (line == kSummaryStart) {
        inSummary_ = true;  // the last summary of the block counts
        return;
    }
    if (!inSummary_) {
        return;
    }
    constexpr long long kMostFiles = 2'147'483'647;
    const auto count = [&](std::wstring_view value, int& into) {
        const auto number = Number(value, kMostFiles);
        spoiled_ = spoiled_ || !number;
        into = static_cast<int>(number.value_or(0));
    };
    if (const auto found = FieldValue(line, L"Fichiers infectés trouvés")) {
        count(*found, run.found);
    } else if (const auto removed = FieldValue(line, L"Fichiers infectés supprimés")) {
        count(*removed, run.removed);
    } else if (const auto remaining = FieldValue(line, L"Fichiers infectés restants")) {
        count(*remaining, run.remaining);
    } else if (const auto unread = FieldValue(line, L"Fichiers non lus")) {
        count(*unread, run.unread);
    } else if (const auto destroyed = FieldValue(line, L"Documents détruits par le virus")) {
        int number = 0;
        count(*destroyed, number);
        run.destroyed = number;
    } else if (const auto code = FieldValue(line, L"Code de sortie")) {
        const auto number = Number(CodePart(*code), kExitCommandLine + kExitNoJournal);
        spoiled_ = spoiled_ || !number;
        run.exitCode = static_cast<int>(number.value_or(0));
        hasCode_ = true;
    }
}

std::vector<TJournalRun> ReadJournal(std::wstring_view text) {
    std::vector<TJournalRun> runs;
    TJournalParser parser([&runs](TJournalRun&& run) { runs.push_back(std::move(run)); });
    while (!text.empty()) {
        const std::size_t end = text.find(L'\n');
        std::wstring_view line = text.substr(0, end);
        if (line.ends_with(L'\r')) {
            line.remove_suffix(1);
        }
        parser.Line(line);
        if (end == std::wstring_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return runs;
}
