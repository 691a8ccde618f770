#pragma once
// A signature file's signatures as a value: the entries its bytes hold, in file order,
// and the search compiled from them. A program may hold several; the window program's
// process-wide SignatureTable (bcs_scan.h) is one of them.

#include "bcs_format.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TPatternSearch;
class TReadOnlyFile;

// More signature records than any real file holds: a file that goes on past them is
// refused, so that an endless source (a device, a pipe that never ends) cannot take
// all memory.
inline constexpr std::size_t kMaxSignatureRecords = 1'000'000;
// The most bytes a signature file holds: its header and kMaxSignatureRecords records.
inline constexpr std::size_t kMaxSignatureFileSize = (kMaxSignatureRecords + 1) * kRecordSize;

// The answer for one file.
struct TVirusInfo {
    bool Found = false;
    std::string VirusName;  // Windows-1252; empty when nothing matched
};

// Why a signature file gave no signatures.
enum class TLoadFailure { None, Open, Read, CutRecord, TooManyRecords };

struct TSignatures {
    TSignatures();
    ~TSignatures();
    TSignatures(TSignatures&&) noexcept;
    TSignatures& operator=(TSignatures&&) noexcept;

    std::vector<TSignatureEntry> Entries;    // in file order
    std::unique_ptr<TPatternSearch> Search;  // over Entries; without it nothing matches

    // The lowest index below `limit` of a signature whose pattern lies whole in `data`;
    // `limit` when there is none.
    std::size_t FirstIn(std::span<const std::uint8_t> data, std::size_t limit) const;
    // The answer when the signature of index `best` was found first: none found when
    // `best` is Entries.size() or more.
    void Report(std::size_t best, TVirusInfo& info) const;
};

// The signatures a signature file's bytes hold. Bytes shorter than one record, or the
// header alone, hold none. nullopt, `failure` saying why, when they end inside a record
// after the first one (CutRecord) or go on past kMaxSignatureFileSize (TooManyRecords).
// Throws EBadPatternPair for a bad pair.
std::optional<TSignatures> SignaturesFromBytes(std::span<const std::uint8_t> bytes, TLoadFailure& failure);

// The whole signature records that `size` bytes of a signature file hold, header
// excluded.
std::size_t SignatureRecordsIn(std::size_t size);

// Reads an open signature file from its position to its end (a pipe is waited for) into
// `bytes`, once: None, or Read when a read failed, or TooManyRecords when it goes on past
// kMaxSignatureFileSize; `bytes` is then empty.
TLoadFailure ReadSignatureFile(TReadOnlyFile& file, std::vector<std::uint8_t>& bytes);
