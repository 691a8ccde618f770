// ScourwellCmd: the console cleaner. No window, no question, nothing that waits for a
// person: it is run by start-up scripts and deployment tools on every machine of a
// network, and says what it found in its output, its journal and its exit code.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "bcs_format.h"
#include "cli_console_win.h"
#include "console_journal_win.h"
#include "console_options.h"
#include "console_quarantine_win.h"
#include "console_report.h"
#include "console_run_win.h"
#include "console_text.h"
#include "damage_search_win.h"
#include "folders_win.h"
#include "printable_text.h"
#include "run_texts.h"
#include "scan_run.h"
#include "shipped_signatures.h"
#include "signature_file_win.h"
#include "version.h"
#include "wide_text.h"

namespace {

// The table on standard output (redirected to a .csv file, it starts with the UTF-8
// byte order mark a spreadsheet needs to show the accents); what could not be read on
// standard error, so that it never lands in the table.
int PrintSummaryTable(const std::wstring& folder, TConsoleText& out) {
    TConsoleText errors(stderr);
    const auto reading = ReadJournalFolder(folder);
    if (!reading) {
        errors.Write(L"Dossier de journaux illisible : " + PrintedName(folder) + L"\n");
        return kExitNotChecked;
    }
    if (reading->files == 0) {
        // No machine has written there yet: an empty table would pass for a clean fleet.
        errors.Write(L"Aucun journal dans le dossier : " + PrintedName(folder) + L"\n");
        return kExitNotChecked;
    }
    // The lines go out a batch at a time, never kept: a table may have a line per machine
    // of a large fleet, or of a drop box flooded with forged blocks.
    std::wstring batch = GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_CHAR ? L"\uFEFF" : L"";
    reading->table.Write(LocalNowSeconds(), [&out, &batch](std::wstring_view line) {
        batch += line;
        if (batch.size() >= 32 * 1024) {
            out.Write(batch);
            batch.clear();
        }
    });
    out.Write(batch);
    for (const std::wstring& problem : reading->problems) {
        errors.Write(problem + L"\n");
    }
    return reading->problems.empty() ? kExitNothingFound : kExitNotChecked;
}

// The program's run on the bytes of the signature file, or the line that says why there
// is none; a signature file that does not load ends it with that line. A detection with a
// file nobody vouched for runs, after a line that says why it cannot vouch for the machine.
void RunOrRefuse(const TConsoleOptions& options, const TSignatureFileBytes& signatures, TRunKind kind,
                 TRunLines& out, TConsoleTally& tally) {
    try {
        if (!signatures.Fingerprint()) {
            // Not read now, so not read by the run either: nothing to trust.
            out.Write(LoadFailureText(kind) + L"\n");
        } else if (options.clean && tally.trust == TSignatureTrust::Unknown) {
            out.Write(RefusalText(*signatures.Fingerprint(), SCOURWELL_SHIPPED_SIGNATURES_SHA256,
                                  options.fingerprint));
            tally.cleaningRefused = true;
        } else {
            if (tally.trust == TSignatureTrust::Unknown) {
                out.Write(UnvouchedDetectionText(*signatures.Fingerprint(),
                                                 SCOURWELL_SHIPPED_SIGNATURES_SHA256, options.fingerprint));
            }
            RunConsoleCleaner(options, signatures.Bytes(), out, tally);
        }
    } catch (const EBadPatternPair&) {
        // The signature file does not load; nothing was scanned yet.
        out.Write(LoadFailureText(kind) + L"\n");
        tally.signaturesLoaded = false;
    }
}

// Runs `step`; an error from it ends the run with a line, and is kept in `tally` so that
// the summary and the journal still tell it.
template <typename TStep>
void Guarded(TConsoleTally& tally, TRunLines& out, TStep step) {
    try {
        step();
    } catch (const std::bad_alloc&) {
        tally.failure = L"mémoire insuffisante";
    } catch (const std::exception& error) {
        // Its text may name a file.
        tally.failure = PrintedName(Utf8ToWideKeepingBytes(error.what()));
    }
    if (tally.failure) {
        out.Write(L"\nErreur imprévue : " + *tally.failure + L"\n");
    }
}

// With /degats, after the run whatever it came to: the documents the worm destroyed, on
// every fixed drive and in the /dossier: trees that exist (a missing one was said by the run).
void SearchDamage(const TConsoleOptions& options, TRunLines& out, TConsoleTally& tally) {
    std::vector<std::wstring> tops = FixedDriveRoots();
    for (const std::wstring& given : options.folders) {
        if (const auto folder = FullFolder(given)) {
            tops.push_back(*folder);
        }
    }
    out.Write(out.LineOpen() ? L"\n\n" : L"\n");
    tally.damage = SearchDestroyedDocuments(tops, out);
}

// The run itself, once the signature file is read: refused, or the program's run; then,
// with /degats, the search for destroyed documents.
TConsoleTally RunOnSignatures(const TConsoleOptions& options, const TSignatureFileBytes& signatures,
                              TRunLines& out) {
    const TRunKind kind = options.clean ? TRunKind::Cleaning : TRunKind::Detection;
    TConsoleTally tally;
    tally.trust = TrustOf(signatures.Fingerprint(), SCOURWELL_SHIPPED_SIGNATURES_SHA256, options.fingerprint);
    Guarded(tally, out, [&] { RunOrRefuse(options, signatures, kind, out, tally); });
    if (options.damage && !tally.failure) {
        Guarded(tally, out, [&] { SearchDamage(options, out, tally); });
    }
    return tally;
}

// Appends `block` to the journal at `path`; the code with the journal's part: when it
// cannot be written, a line says why and 8 is added.
int WithJournal(const std::wstring& path, const std::wstring& block, TCleanerOutcome& outcome,
                TConsoleText& out) {
    std::wstring why;
    if (!AppendJournal(path, block, why)) {
        out.Write(L"Journal non écrit : " + PrintedName(path) + L" (" + PrintedName(why) + L")\n");
        outcome.journalNotWritten = true;
    }
    return CleanerExitCode(outcome);
}

int Clean(const TConsoleOptions& options, TConsoleText& out) {
    out.Write(std::wstring(L"Brindlecove Scourwell "
                           L"" SCOURWELL_PRODUCT_VERSION_TEXT L" - ") +
              (options.clean ? L"nettoyage" : L"détection") + L"\n");
    const TSignatureFileBytes signatures(SignatureFilePath(ProgramPath()));
    TRunLines runLines(out);
    const TConsoleTally tally = RunOnSignatures(options, signatures, runLines);
    TCleanerOutcome outcome = RunOutcome(options.clean, tally);
    int code = CleanerExitCode(outcome);
    // The run's last line may still be open (a cleaning's verdict ends without a break).
    out.Write((runLines.LineOpen() ? L"\n\n" : L"\n") + SummaryText(options.clean, tally));
    if (options.journal) {
        code = WithJournal(*options.journal,
                           JournalBlock(ThisRunsHead(signatures.FingerprintText(), options.clean),
                                        runLines.ForJournal(), options.clean, tally, code),
                           outcome, out);
    }
    out.Write(L"Code de sortie : " + std::to_wstring(code) + L" (" +
              ExitCodeMeaning(TCleaner::Console, code) + L")\n");
    return code;
}

// /restaurer:ID: the copy put back, and with /journal: the block that says so.
int Restore(const TConsoleOptions& options, TConsoleText& out) {
    out.Write(L"Brindlecove Scourwell " SCOURWELL_PRODUCT_VERSION_TEXT L" - restauration\n");
    TRunLines lines(out);
    TCleanerOutcome outcome;
    outcome.notChecked = RestoreCopy(options, lines) != kExitNothingFound;
    int code = CleanerExitCode(outcome);
    if (options.journal) {
        TJournalHead head = ThisRunsHead(L"", false);
        head.signatures.clear();
        code =
            WithJournal(*options.journal, RestoreJournalBlock(head, lines.ForJournal(), code), outcome, out);
    }
    out.Write(L"Code de sortie : " + std::to_wstring(code) + L" (" +
              ExitCodeMeaning(TCleaner::Console, code) + L")\n");
    return code;
}

int Run(const std::vector<std::wstring>& arguments, TConsoleText& out) {
    const auto parsed = ParseConsoleOptions(arguments);
    if (const auto* usage = std::get_if<TConsoleUsageError>(&parsed)) {
        out.Write(usage->reason + L"\n");
        return kExitCommandLine;
    }
    const TConsoleOptions& options = std::get<TConsoleOptions>(parsed);
    if (options.help) {
        out.Write(HelpText());
        return kExitNothingFound;
    }
    if (options.summary) {
        return PrintSummaryTable(*options.summary, out);
    }
    if (options.listCopies) {
        return ListCopies(out);
    }
    if (options.restore) {
        return Restore(options, out);
    }
    return Clean(options, out);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // No system dialog either (a drive without its disk, a file that cannot be opened).
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    _setmode(_fileno(stdout), _O_BINARY);  // our line breaks are CR LF already
    _setmode(_fileno(stderr), _O_BINARY);
    TUtf8Console console;
    // Nothing leaves wmain: a deployment tool reads an error no run expected as 2, "not
    // checked", never as an answer about the machine.
    try {
        TConsoleText out;
        return Run(std::vector<std::wstring>(argv + 1, argv + argc), out);
    } catch (...) {
        static constexpr char kLine[] = "\r\nErreur imprévue : ScourwellCmd s'est arrêté.\r\n";
        std::fwrite(kLine, 1, sizeof kLine - 1, stdout);
        std::fflush(stdout);
        return kExitNotChecked;
    }
}
