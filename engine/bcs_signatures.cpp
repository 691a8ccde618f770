/*
 * Turns the bytes of a signature file into decoded entries with a search over them, and answers
 * matching queries from the two. ReadSignatureFile gathers the bytes, SignaturesFromBytes checks
 * their length and builds a TSignatures, FirstIn lowers an index and Report turns that index into
 * a name. An index means the same signature in Entries and in Search, so the two must change
 * together.
 */
#include "bcs_signatures.h"

#include "bcs_file.h"
#include "bcs_search.h"

#include <algorithm>
#include <cstring>

// Defined here, where bcs_search.h makes TPatternSearch complete, as destroying the unique_ptr to
// it requires.
TSignatures::TSignatures() = default;
TSignatures::~TSignatures() = default;
TSignatures::TSignatures(TSignatures&&) noexcept = default;
TSignatures& TSignatures::operator=(TSignatures&&) noexcept = default;

std::size_t TSignatures::FirstIn(std::span<const std::uint8_t> data, std::size_t limit) const {
    return Search ? Search->FindFirst(data, limit) : limit;
}

void TSignatures::Report(std::size_t best, TVirusInfo& info) const {
    info.Found = best < Entries.size();
    info.VirusName = info.Found ? Entries[best].VirusName : std::string();
}

std::size_t SignatureRecordsIn(std::size_t size) {
    // Three whole records give 3 - 1 = 2, the header taking one; the size test keeps 0 - 1 from
    // wrapping around.
    return size < kRecordSize ? 0 : size / kRecordSize - 1;
}

std::optional<TSignatures> SignaturesFromBytes(std::span<const std::uint8_t> bytes, TLoadFailure& failure) {
    if (bytes.size() > kMaxSignatureFileSize) {
        failure = TLoadFailure::TooManyRecords;
        return std::nullopt;
    }
    // The header carries nothing we use; a file shorter than one record holds no signature.
    if (bytes.size() >= kRecordSize && bytes.size() % kRecordSize != 0) {
        failure = TLoadFailure::CutRecord;
        return std::nullopt;
    }
    TSignatures signatures;
    const std::size_t records = SignatureRecordsIn(bytes.size());
    signatures.Entries.reserve(records);
    TSignatureRecord record;
    for (std::size_t n = 1; n <= records; ++n) {
        std::memcpy(record.data(), bytes.data() + n * kRecordSize, kRecordSize);
        signatures.Entries.push_back(DecodeRecord(record));
    }
    signatures.Search = std::make_unique<TPatternSearch>(signatures.Entries);
    failure = TLoadFailure::None;
    return signatures;
}

TLoadFailure ReadSignatureFile(TReadOnlyFile& file, std::vector<std::uint8_t>& bytes) {
    constexpr std::size_t kPiece = 64 * 1024;
    bytes.clear();
    // One byte past the most a signature file holds tells a file that goes on.
    while (bytes.size() <= kMaxSignatureFileSize) {
        const std::size_t at = bytes.size();
        const std::size_t want = std::min(kPiece, kMaxSignatureFileSize + 1 - at);
        if (bytes.capacity() < at + want) {
            // Doubling keeps the copying of earlier bytes low as pieces arrive; the request is
            // capped at one byte past the limit.
            bytes.reserve(std::min(std::max(2 * bytes.capacity(), at + want), kMaxSignatureFileSize + 1));
        }
        bytes.resize(at + want);
        std::size_t got = 0;
        const int error = file.Read(bytes.data() + at, want, got);
        // A short read only trims the piece; the end is known from a read that gives 0 bytes.
        bytes.resize(at + (error == 0 ? got : 0));
        if (error != 0) {
            bytes.clear();
            return TLoadFailure::Read;
        }
        if (got == 0) {
            return TLoadFailure::None;
        }
    }
    bytes.clear();
    bytes.shrink_to_fit();
    return TLoadFailure::TooManyRecords;
}
