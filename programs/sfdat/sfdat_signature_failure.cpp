/*
 * Turns a signature-file failure into the text of one message. The failure's kind picks the
 * wording: a file without signatures gets a sentence of its own, while the other two kinds share a
 * prefix and differ in the reason that follows it. Only a bad pair reads the failure's pair, and
 * only a file that did not load reads its load code.
 */
#include "sfdat_signature_failure.h"

#include "cli_print.h"

#include "bcs_signatures.h"
#include "bcs_text.h"

namespace {

std::string NotLoadedReason(TLoadFailure failure) {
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
            // None has no reason of its own: it leaves the switch and gets the fallback text
            // below.
            break;
    }
    return "unknown failure";
}

// sfdat has always said a bad pair in the words Scourwell.exe shows for it, so that one
// message names it wherever a maintainer meets it.
std::string BadPairReason(std::string_view pair) {
    // The pair's Windows-1252 bytes become UTF-8 before Printable gets them.
    return "'$" + Printable(Cp1252ToUtf8(pair)) + "' n'est pas une valeur entière correcte";
}

}  // namespace

std::string SignatureFailureText(const TSignatureFileFailure& failure) {
    const std::string name = PrintablePath(failure.path);
    switch (failure.kind) {
        case TSignatureFileFailure::TKind::NoSignature:
            return name + " holds no signature: nothing to scan for";
        case TSignatureFileFailure::TKind::BadPair:
            return "cannot load signature file " + name + ": " + BadPairReason(failure.pair);
        case TSignatureFileFailure::TKind::NotLoaded:
            break;
    }
    return "cannot load signature file " + name + ": " + NotLoadedReason(failure.load);
}
