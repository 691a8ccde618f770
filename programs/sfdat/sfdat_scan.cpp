// sfdat scan: one line per file on standard output, "PATH: OK", "PATH: NAME FOUND"
// or "PATH: ERROR reason"; the exit status tells found (1), unreadable (2) or clean (0).
// With -p N above 1 the files are scanned on N threads (sfdat_scan_pool.*) and the
// lines come out in the same order, the same bytes.

#include "sfdat.h"
#include "sfdat_scan_pool.h"
#include "sfdat_signature_failure.h"

#include "cli_file_scan.h"
#include "cli_print.h"
#include "cli_signatures.h"
#include "cli_walk.h"

#include "bcs_file.h"
#include "bcs_scan.h"
#include "bcs_text.h"

#include <memory>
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

// One file through `scanner`.
TFileOutcome ScanOne(TFileScanner& scanner, const std::filesystem::path& path) {
    TFileOutcome outcome;
    if (!scanner.Scan(path, outcome.info)) {
        outcome.failure = DescribeScanFailure(path);
    }
    return outcome;
}

// Prints each file's line and keeps what the exit status needs.
class TScanReport {
  public:
    TScanReport(const TScanArgs& args, std::ostream& out, std::ostream& err)
        : args_(args), out_(out), err_(err) {}

    void Report(const std::filesystem::path& path, const TFileOutcome& outcome) {
        if (!outcome.failure.empty()) {
            // With -i standard output holds only FOUND lines; the errors still show, apart.
            anyError_ = true;
            std::ostream& stream = args_.onlyFound ? err_ : out_;
            stream << PrintablePath(path) << ": ERROR " << outcome.failure << "\n";
        } else if (outcome.info.Found) {
            anyFound_ = true;
            out_ << PrintablePath(path) << ": " << Printable(Cp1252ToUtf8(outcome.info.VirusName))
                 << " FOUND\n";
        } else if (!args_.onlyFound) {
            out_ << PrintablePath(path) << ": OK\n";
        }
    }

    int ExitStatus() const { return anyFound_ ? kSfdatFound : anyError_ ? kSfdatError : kSfdatClean; }

  private:
    const TScanArgs& args_;
    std::ostream& out_;
    std::ostream& err_;
    bool anyFound_ = false;
    bool anyError_ = false;
};

void ScanOneByOne(const TScanArgs& args, TScanReport& report) {
    TFileScanner scanner;
    const auto visit = [&](const std::filesystem::path& path, std::string_view reason) {
        if (!reason.empty()) {
            report.Report(path, TFileOutcome{std::string(reason), {}});
        } else {
            report.Report(path, ScanOne(scanner, path));
        }
    };
    for (const std::filesystem::path& target : args.targets) {
        WalkTarget(target, args.recursive, visit);
    }
}

void ScanOnThreads(const TScanArgs& args, TScanReport& report) {
    const auto makeScan = []() -> TFileScan {
        auto scanner = std::make_shared<TFileScanner>();
        return [scanner](const std::filesystem::path& path) { return ScanOne(*scanner, path); };
    };
    TScanPool pool(args.threads, makeScan,
                   [&report](const std::filesystem::path& path, const TFileOutcome& outcome) {
                       report.Report(path, outcome);
                   });
    const auto visit = [&pool](const std::filesystem::path& path, std::string_view reason) {
        pool.Add(path, reason);
    };
    for (const std::filesystem::path& target : args.targets) {
        WalkTarget(target, args.recursive, visit);
    }
    pool.Finish();
}

}  // namespace

int RunScan(const TScanArgs& args, std::ostream& out, std::ostream& err) {
    TLoadedSignatures signatures;
    if (const auto failure = signatures.LoadForScan(args.signatureFile)) {
        err << "sfdat: " << SignatureFailureText(*failure) << "\n";
        return kSfdatError;
    }
    TScanReport report(args, out, err);
    if (args.threads > 1) {
        ScanOnThreads(args, report);
    } else {
        ScanOneByOne(args, report);
    }
    out.flush();
    return report.ExitStatus();
}
