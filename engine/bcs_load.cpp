/*
 * Keeps one signature table for the whole program: loading reads a file into bytes, converts them
 * and installs the result, which LoadedSignatures hands out by reference until the next load or
 * free.
 */
#include "bcs_file.h"
#include "bcs_scan.h"

std::unique_ptr<TSignatureTable> SignatureTable;
std::size_t SignatureCount = 0;

const TSignatures& LoadedSignatures() {
    static const TSignatures kNone;
    return SignatureTable ? *SignatureTable : kNone;
}

bool LoadSignatures(const std::filesystem::path& path) {
    TLoadFailure ignored;
    return LoadSignatures(path, ignored);
}

bool LoadSignatures(const std::filesystem::path& path, TLoadFailure& failure) {
    // The old table goes first, so a failed load leaves none in place.
    FreeSignatures();
    SignatureCount = 0;
    failure = TLoadFailure::Open;
    std::vector<std::uint8_t> bytes;
    {
        TReadOnlyFile file;
        if (!file.Open(path)) {
            return false;
        }
        failure = ReadSignatureFile(file, bytes);
        if (failure != TLoadFailure::None) {
            return false;
        }
    }
    // Set before the conversion, so the count remains even when that fails.
    SignatureCount = SignatureRecordsIn(bytes.size());
    std::optional<TSignatures> signatures = SignaturesFromBytes(bytes, failure);
    if (!signatures) {
        return false;
    }
    SignatureTable = std::make_unique<TSignatureTable>(std::move(*signatures));
    return true;
}

void FreeSignatures() {
    SignatureTable.reset();
}
