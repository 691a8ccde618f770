// sfdat list: one line per signature, fields separated by TABs (a pattern text may
// hold blanks): index from 1, name, pattern text, pattern length in bytes.

#include "sfdat.h"

#include "cli_print.h"
#include "cli_signatures.h"
#include "sfdat_signature_failure.h"

#include "bcs_scan.h"
#include "bcs_text.h"

#include <ostream>

int RunList(const TListArgs& args, std::ostream& out, std::ostream& err) {
    TLoadedSignatures signatures;
    if (const auto failure = signatures.Load(args.file)) {
        err << "sfdat: " << SignatureFailureText(*failure) << "\n";
        return kSfdatError;
    }
    if (SignatureTable->Entries.empty()) {
        err << "sfdat: " << PrintablePath(args.file) << " holds no signature\n";
    }
    std::size_t index = 0;
    for (const TSignatureEntry& entry : SignatureTable->Entries) {
        out << ++index << '\t' << Printable(Cp1252ToUtf8(entry.VirusName)) << '\t'
            << Printable(Cp1252ToUtf8(entry.PatternText)) << '\t'
            << static_cast<unsigned>(entry.PatternLength) << '\n';
    }
    return kSfdatClean;
}
