// The record kept beside a copy (ID.fiche): what the file was, where it stood, what
// found it, and the start-up values removed with it, so that all of it can be listed
// and put back. Its bytes are read as a stranger's: see README.md for the form.
#pragma once

#include "scramble.h"
#include "sha256.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The form's first bytes and its version. Constants of this library are arrays, never
// views of a literal: a view's literal may stand at another address in each file that
// uses it, and a compiler that folds one end of it but not the other makes a range of
// two literals.
inline constexpr std::array<char, 8> kRecordMagic = {'S', 'C', 'W', 'Q', 'F', 'I', 'C', 'H'};
inline constexpr std::uint16_t kRecordVersion = 1;

// Bounds a record is held to, before anything is made of its bytes.
inline constexpr std::size_t kMaxRecordSize = std::size_t{1} << 20;
inline constexpr std::size_t kMaxPathUnits = 32'767;       // UTF-16 units, as Windows counts
inline constexpr std::size_t kMaxValueNameUnits = 16'383;  // likewise
inline constexpr std::size_t kMaxValueData = std::size_t{1} << 20;
inline constexpr std::size_t kMaxRemovedValues = 64;
// The signature's name, the cleaner and its version, the key path.
inline constexpr std::size_t kMaxShortText = 1'024;  // UTF-8 bytes

// A start-up value removed with the file, as it was.
struct TRemovedValue {
    std::uint32_t View = 64;  // the registry view it was removed from: 32 or 64
    std::wstring KeyPath;     // kKeptValuesKey (kept_places.h)
    std::wstring Name;
    std::uint32_t Type = 0;  // REG_SZ, REG_EXPAND_SZ...
    std::vector<std::uint8_t> Data;

    bool operator==(const TRemovedValue&) const = default;
};

struct TQuarantineRecord {
    std::string Id;             // quarantine_id.h
    std::wstring OriginalPath;  // a plain drive path (kept_places.h)
    std::uint64_t Size = 0;
    TSha256Digest Sha256{};  // of the original bytes
    // Times as Windows keeps them (100 ns since 1601, UTC).
    std::uint64_t CreationTime = 0;
    std::uint64_t LastWriteTime = 0;
    std::uint64_t LastAccessTime = 0;
    std::uint32_t Attributes = 0;  // FILE_ATTRIBUTE_*
    std::string SignatureName;     // UTF-8
    std::uint64_t KeptAt = 0;      // same unit
    std::string Cleaner;           // "Scourwell", "ScourwellCmd", "scourwell-rescue"
    std::string Version;           // the cleaner's
    TSalt Salt{};                  // the copy's keystream (scramble.h)
    std::vector<TRemovedValue> Values;

    bool operator==(const TQuarantineRecord&) const = default;
};

// Why a record cannot be written or was not read.
enum class TRecordFault {
    None,
    TooLarge,        // the whole record past kMaxRecordSize
    NotARecord,      // no magic
    UnknownVersion,  // a form this program does not know
    Cut,             // shorter than its header says, or a field goes past its end
    Damaged,         // longer than its header says, or its checksum is not its bytes'
    DuplicateField,  // a field given twice
    MissingField,    // a field every record has is not there
    BadField,        // a number, hash or salt of the wrong length, a view neither 32 nor 64
    TooLong,         // a text or value past its bound
    TooManyValues,   // more than kMaxRemovedValues
    NotText,         // bytes that are not UTF-8, or a lone surrogate
    BadId,           // not an identifier
    BadPath,         // not a plain drive path
    BadKey,          // a value under another key than the cleaners remove values from
};

// What a record breaks of the rules above, None when it may be written.
TRecordFault RecordFault(const TQuarantineRecord& record);

struct TRecordBytes {
    std::vector<std::uint8_t> Bytes;  // empty unless Fault is None
    TRecordFault Fault = TRecordFault::None;
};
TRecordBytes Serialized(const TQuarantineRecord& record);

struct TParsedRecord {
    std::optional<TQuarantineRecord> Record;  // only when Fault is None
    TRecordFault Fault = TRecordFault::None;
};
// The record `bytes` hold. A field of a tag this version does not know is passed over.
TParsedRecord ParsedRecord(std::span<const std::uint8_t> bytes);
