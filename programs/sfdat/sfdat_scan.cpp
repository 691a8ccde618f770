// sfdat scan: one line per file on standard output, "PATH: OK", "PATH: NAME FOUND"
// or "PATH: ERROR reason"; the exit status tells found (1), unreadable (2) or clean (0).

#include "sfdat.h"

#include "cli_file_scan.h"
#include "cli_print.h"
#include "cli_signatures.h"
#include "cli_walk.h"

#include "bcs_file.h"
#include "bcs_scan.h"
#include "bcs_text.h"

#include <ostream>

namespace {

// Why a file that could not be scanned failed; looked up after the fact.
std::string_view DescribeScanFailure(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return "no such file";
    }
    TReadOnlyFile file;
    if (!file.Open(path)) {
        return "cannot be opened (access denied or in use)";
    }
    return "read failed";
}

class TScanRun {
  public:
    TScanRun(const TScanArgs& args, std::ostream& out, std::ostream& err)
        : args_(args), out_(out), err_(err) {}

    void Visit(const std::filesystem::path& path, std::string_view reason) {
        if (!reason.empty()) {
            ReportError(path, reason);
            return;
        }
        TVirusInfo info;
        if (!scanner_.Scan(path, info)) {
            ReportError(path, DescribeScanFailure(path));
        } else if (info.Found) {
            anyFound_ = true;
            out_ << PrintablePath(path) << ": " << Printable(Cp1252ToUtf8(info.VirusName)) << " FOUND\n";
        } else if (!args_.onlyFound) {
            out_ << PrintablePath(path) << ": OK\n";
        }
    }

    int ExitStatus() const { return anyFound_ ? kSfdatFound : anyError_ ? kSfdatError : kSfdatClean; }

  private:
    // With -i standard output holds only FOUND lines; the errors still show, apart.
    void ReportError(const std::filesystem::path& path, std::string_view reason) {
        anyError_ = true;
        std::ostream& stream = args_.onlyFound ? err_ : out_;
        stream << PrintablePath(path) << ": ERROR " << reason << "\n";
    }

    const TScanArgs& args_;
    std::ostream& out_;
    std::ostream& err_;
    TFileScanner scanner_;
    bool anyFound_ = false;
    bool anyError_ = false;
};

}  // namespace

int RunScan(const TScanArgs& args, std::ostream& out, std::ostream& err) {
    TLoadedSignatures signatures("sfdat");
    if (!signatures.LoadForScan(args.signatureFile, err)) {
        return kSfdatError;
    }
    TScanRun run(args, out, err);
    const auto visit = [&run](const std::filesystem::path& path, std::string_view reason) {
        run.Visit(path, reason);
    };
    for (const std::filesystem::path& target : args.targets) {
        WalkTarget(target, args.recursive, visit);
    }
    out.flush();
    return run.ExitStatus();
}
