/*
 * Builds signatures from bytes already in memory and scans opened files with them; Scan needs a
 * successful Load and ObtainBuffer first.
 */
#include "signature_bytes_engine.h"

std::optional<std::size_t> TSignatureBytesEngine::Load() {
    TLoadFailure failure = TLoadFailure::None;
    signatures_ = SignaturesFromBytes(bytes_, failure);
    if (!signatures_) {
        return std::nullopt;
    }
    return signatures_->Entries.size();
}

bool TSignatureBytesEngine::Scan(TOpenedFile& file, const std::wstring&, TVirusInfo& info) {
    return ScanFile(*signatures_, file.Contents(), *buffer_, info);
}
