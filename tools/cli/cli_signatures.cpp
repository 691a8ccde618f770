/*
 * Loads the signature table for a command-line tool, writes the reason to the given stream when
 * that fails, and frees the table when the owning object goes. LoadForScan builds on Load and also
 * refuses a table without entries.
 */
#include "cli_signatures.h"

#include "cli_print.h"

#include "bcs_scan.h"

#include <ostream>
#include <string>

TLoadedSignatures::~TLoadedSignatures() {
    FreeSignatures();
}

namespace {

// Without a default label, a compiler that checks enum switches can point out a new failure left
// unhandled.
std::string Describe(TLoadFailure failure) {
    switch (failure) {
        case TLoadFailure::Open:
            return "it is missing, a folder, or cannot be opened";
        case TLoadFailure::Read:
            return "a read failed";
        case TLoadFailure::CutRecord:
            return "it ends inside a record (not a whole number of records)";
        case TLoadFailure::TooManyRecords:
            return "it goes on past " + std::to_string(kMaxSignatureRecords) +
                   " records, more than any signature file holds";
        case TLoadFailure::None:
            break;
    }
    return "unknown failure";
}

}  // namespace

bool TLoadedSignatures::Load(const std::filesystem::path& path, std::ostream& err) {
    const std::string name = PrintablePath(path);
    try {
        TLoadFailure failure = TLoadFailure::None;
        if (LoadSignatures(path, failure)) {
            return true;
        }
        err << program_ << ": cannot load signature file " << name << ": " << Describe(failure) << "\n";
    } catch (const EConvertError& error) {
        err << program_ << ": cannot load signature file " << name << ": " << Printable(error.what()) << "\n";
    }
    return false;
}

bool TLoadedSignatures::LoadForScan(const std::filesystem::path& path, std::ostream& err) {
    if (!Load(path, err)) {
        return false;
    }
    // The table may be read only after Load has returned true. An empty one is refused but not
    // freed here; the destructor does that.
    if (SignatureTable->Entries.empty()) {
        err << program_ << ": " << PrintablePath(path) << " holds no signature: nothing to scan for\n";
        return false;
    }
    return true;
}
