/*
 * Loads signatures into the engine's global table and turns each refusal, returned or thrown, into
 * a TSignatureFileFailure.
 */
#include "cli_signatures.h"

#include "bcs_format.h"
#include "bcs_scan.h"

TLoadedSignatures::~TLoadedSignatures() {
    // Frees the global table whatever Load came to, so nothing may use the signatures once this
    // object is gone.
    FreeSignatures();
}

std::optional<TSignatureFileFailure> TLoadedSignatures::Load(const std::filesystem::path& path) {
    TSignatureFileFailure failure;
    failure.path = path;
    try {
        if (LoadSignatures(path, failure.load)) {
            return std::nullopt;
        }
    } catch (const EBadPatternPair& error) {
        // Without this exception the kind stays NotLoaded, and `load` holds the reason.
        failure.kind = TSignatureFileFailure::TKind::BadPair;
        failure.pair = error.Pair();
    }
    return failure;
}

std::optional<TSignatureFileFailure> TLoadedSignatures::LoadForScan(const std::filesystem::path& path) {
    std::optional<TSignatureFileFailure> failure = Load(path);
    // The table is looked at only once Load has succeeded.
    if (!failure && SignatureTable->Entries.empty()) {
        failure.emplace();
        failure->kind = TSignatureFileFailure::TKind::NoSignature;
        failure->path = path;
    }
    return failure;
}
