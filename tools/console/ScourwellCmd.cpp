// ScourwellCmd: the console cleaner. No window, no question, nothing that waits for a
// person: it is run by start-up scripts and deployment tools on every machine of a
// network, and says what it found in its output, its journal and its exit code.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli_console_win.h"
#include "console_journal_win.h"
#include "console_options.h"
#include "console_report.h"
#include "console_run_win.h"
#include "console_text.h"
#include "folders_win.h"
#include "scan_run.h"
#include "version.h"

namespace {

int PrintSummaryTable(const std::wstring& folder, TConsoleText& out) {
    const auto runs = ReadJournalFolder(folder);
    if (!runs) {
        out.Write(L"Dossier de journaux illisible : " + folder + L"\n");
        return kExitNotChecked;
    }
    out.Write(SummaryTable(*runs));
    return kExitNothingFound;
}

int Clean(const TConsoleOptions& options, TConsoleText& out) {
    out.Write(std::wstring(L"Brindlecove Scourwell "
                           L"" SCOURWELL_PRODUCT_VERSION_TEXT L" - ") +
              (options.clean ? L"nettoyage" : L"détection") + L"\n");
    const std::size_t runStart = out.Written().size();
    const TConsoleTally tally = RunConsoleCleaner(options, out);
    const std::wstring runLines = out.Written().substr(runStart);
    int code = RunExitCode(options.clean, tally);
    // The run's last line may still be open (a cleaning's verdict ends without a break).
    out.Write((out.Written().ends_with(L"\n") ? L"\n" : L"\n\n") + SummaryText(options.clean, tally));
    if (options.journal) {
        const std::wstring block = JournalBlock(ThisRunsHead(SignatureFilePath(ProgramPath()), options.clean),
                                                runLines, options.clean, tally, code);
        std::wstring why;
        if (!AppendJournal(*options.journal, block, why)) {
            out.Write(L"Journal non écrit : " + *options.journal + L" (" + why + L")\n");
            code += kExitNoJournal;
        }
    }
    out.Write(L"Code de sortie : " + std::to_wstring(code) + L" (" + ExitCodeMeaning(code) + L")\n");
    return code;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // No system dialog either (a drive without its disk, a file that cannot be opened).
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    _setmode(_fileno(stdout), _O_BINARY);  // our line breaks are CR LF already
    TUtf8Console console;
    TConsoleText out;
    const std::vector<std::wstring> arguments(argv + 1, argv + argc);
    const auto parsed = ParseConsoleOptions(arguments);
    if (const auto* error = std::get_if<std::wstring>(&parsed)) {
        out.Write(*error + L"\n");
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
    return Clean(options, out);
}
