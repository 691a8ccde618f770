/*
 * Turns a quarantine record into bytes and back. Writing holds the record to the rules first, then
 * lays down a header, tagged fields and a checksum. Reading checks the frame and its checksum
 * before it looks at a field, bounds the fields as it reads them, and holds the finished record to
 * the same rules as one about to be written. Two tables tie tags to members and serve both
 * directions. The first fault met ends the work, and no part of a record is returned with it.
 */
#include "quarantine_record.h"

#include "kept_places.h"
#include "quarantine_id.h"
#include "record_fields.h"
#include "wide_text.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

namespace {

using TFault = TRecordFault;

// The record's fields; kValue stands once per removed value, the others once each.
enum TRecordTag : std::uint16_t {
    // These numbers are part of the stored form, so a tag put in the middle would change the
    // meaning of records already written. Serialized counts from kId to kSalt, and ParsedRecord
    // passes over what lies above kValue.
    kId = 1,
    kPath,
    kSize,
    kHash,
    kCreationTime,
    kLastWriteTime,
    kLastAccessTime,
    kAttributes,
    kSignatureName,
    kKeptAt,
    kCleaner,
    kVersion,
    kSalt,
    kValue,
};
// A removed value's fields, each once.
enum TValueTag : std::uint16_t { kView = 1, kKeyPath, kValueName, kType, kData, kLastValueTag = kData };

// The magic, the version and the fields' length; the record ends with the SHA-256 of all
// that stands before it.
constexpr std::size_t kVersionAt = kRecordMagic.size();
// With the eight bytes of magic, the version stands at 8, the length at 10 and the fields at 14;
// with a 32-byte checksum the smallest frame is 46 bytes.
constexpr std::size_t kLengthAt = kVersionAt + 2;
constexpr std::size_t kHeaderSize = kLengthAt + 4;
constexpr std::size_t kChecksumSize = std::tuple_size_v<TSha256Digest>;
// Valid UTF-8 takes at most three bytes for each UTF-16 unit its text takes on Windows.
constexpr std::size_t kUtf8BytesPerUnit = 3;

std::string_view AsChars(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Tags seen once already.
class TSeenTags {
  public:
    // False when the tag was seen before. The tag must be below 32, the width of the bits, so
    // callers sort out unknown tags first.
    bool Add(std::uint16_t tag) {
        const std::uint32_t bit = std::uint32_t{1} << tag;
        const bool fresh = (seen_ & bit) == 0;
        seen_ |= bit;
        return fresh;
    }
    // Whether every tag from 1 to `last` was seen.
    bool All(std::uint16_t last) const {
        // Bit 0 is masked off because no field has tag 0. For `last` = 5: 64 - 1 = 63, less bit 0
        // is 62, which is bits 1 to 5.
        const std::uint32_t wanted = ((std::uint32_t{1} << (last + 1)) - 1) & ~std::uint32_t{1};
        return (seen_ & wanted) == wanted;
    }

  private:
    std::uint32_t seen_ = 0;
};

// The length goes first, so that no more than kMaxShortText bytes are converted. The converted
// text itself is dropped; it matters only whether there is one.
TFault NarrowFault(std::string_view text) {
    if (text.size() > kMaxShortText) {
        return TFault::TooLong;
    }
    return Utf8ToWideRefusingBytes(text) ? TFault::None : TFault::NotText;
}

TFault WideFault(std::wstring_view text, std::size_t maxUnits) {
    if (!WideToUtf8RefusingSurrogates(text)) {
        return TFault::NotText;
    }
    return Utf16Length(text) > maxUnits ? TFault::TooLong : TFault::None;
}

TFault ValueFault(const TRemovedValue& value) {
    if (value.View != kView32 && value.View != kView64) {
        return TFault::BadField;
    }
    for (const TFault fault :
         {WideFault(value.KeyPath, kMaxShortText), WideFault(value.Name, kMaxValueNameUnits)}) {
        if (fault != TFault::None) {
            return fault;
        }
    }
    if (value.Data.size() > kMaxValueData) {
        return TFault::TooLong;
    }
    // Compared last, so a key path that is no text or is too long is reported as that and not as a
    // wrong key.
    return IsKeptValuesKey(value.KeyPath, value.View) ? TFault::None : TFault::BadKey;
}

TFault ReadNarrow(std::span<const std::uint8_t> payload, std::string& out) {
    const TFault fault = NarrowFault(AsChars(payload));
    if (fault == TFault::None) {
        out.assign(AsChars(payload));
    }
    return fault;
}

TFault ReadWide(std::span<const std::uint8_t> payload, std::size_t maxUnits, std::wstring& out) {
    // Bounds the work before converting: a path of 32767 units can take at most 98301 bytes. Plain
    // ASCII of that many bytes would still be three times too long, hence the second check on the
    // units below.
    if (payload.size() > kUtf8BytesPerUnit * maxUnits) {
        return TFault::TooLong;
    }
    auto wide = Utf8ToWideRefusingBytes(AsChars(payload));
    if (!wide) {
        return TFault::NotText;
    }
    if (Utf16Length(*wide) > maxUnits) {
        return TFault::TooLong;
    }
    out = std::move(*wide);
    return TFault::None;
}

template <std::size_t N>
TFault ReadFixed(std::span<const std::uint8_t> payload, std::array<std::uint8_t, N>& out) {
    if (payload.size() != N) {
        return TFault::BadField;
    }
    std::copy(payload.begin(), payload.end(), out.begin());
    return TFault::None;
}

template <typename TNumber>
TFault ReadNumber(std::span<const std::uint8_t> payload, TNumber& out) {
    std::optional<TNumber> value;
    // The member's own type picks the width to read, so the tables need not state it.
    if constexpr (sizeof(TNumber) == 8) {
        value = Number64Of(payload);
    } else {
        value = Number32Of(payload);
    }
    if (!value) {
        return TFault::BadField;
    }
    out = *value;
    return TFault::None;
}

TFault ReadValueField(const TField& field, TRemovedValue& value) {
    switch (field.Tag) {
        case kView:
            return ReadNumber(field.Payload, value.View);
        case kKeyPath:
            return ReadWide(field.Payload, kMaxShortText, value.KeyPath);
        case kValueName:
            return ReadWide(field.Payload, kMaxValueNameUnits, value.Name);
        case kType:
            return ReadNumber(field.Payload, value.Type);
        // ReadValue lets through just the tags up to kLastValueTag, so kData is what is left here.
        // A new value tag needs its own case, or its payload would be taken for data.
        default:  // kData
            if (field.Payload.size() > kMaxValueData) {
                return TFault::TooLong;
            }
            value.Data.assign(field.Payload.begin(), field.Payload.end());
            return TFault::None;
    }
}

TFault ReadValue(std::span<const std::uint8_t> payload, TRemovedValue& value) {
    TFieldReader reader(payload);
    TSeenTags seen;
    while (!reader.AtEnd()) {
        const auto field = reader.Next();
        if (!field) {
            return TFault::Cut;
        }
        // Unknown tags are passed over before `seen` is asked, since its bits have no room for
        // large ones. They may therefore repeat without a fault.
        if (field->Tag == 0 || field->Tag > kLastValueTag) {
            continue;
        }
        if (!seen.Add(field->Tag)) {
            return TFault::DuplicateField;
        }
        if (const TFault fault = ReadValueField(*field, value); fault != TFault::None) {
            return fault;
        }
    }
    return seen.All(kLastValueTag) ? TFault::None : TFault::MissingField;
}

// The record's 8-byte numbers and its short texts, by their tags; the other fields are
// one of a kind.
using TRecord = TQuarantineRecord;
// A pointer to member lets one loop read and one loop write these fields. A tag with neither a row
// here nor a case in the switches below would fall to their default and be handled as the salt.
constexpr std::pair<std::uint16_t, std::uint64_t TRecord::*> kNumbers[] = {
    {kSize, &TRecord::Size},
    {kCreationTime, &TRecord::CreationTime},
    {kLastWriteTime, &TRecord::LastWriteTime},
    {kLastAccessTime, &TRecord::LastAccessTime},
    {kKeptAt, &TRecord::KeptAt},
};
constexpr std::pair<std::uint16_t, std::string TRecord::*> kTexts[] = {
    {kId, &TRecord::Id},
    {kSignatureName, &TRecord::SignatureName},
    {kCleaner, &TRecord::Cleaner},
    {kVersion, &TRecord::Version},
};

TFault ReadRecordField(const TField& field, TRecord& record) {
    for (const auto& [tag, member] : kNumbers) {
        if (tag == field.Tag) {
            return ReadNumber(field.Payload, record.*member);
        }
    }
    for (const auto& [tag, member] : kTexts) {
        if (tag == field.Tag) {
            return ReadNarrow(field.Payload, record.*member);
        }
    }
    switch (field.Tag) {
        case kPath:
            return ReadWide(field.Payload, kMaxPathUnits, record.OriginalPath);
        case kHash:
            return ReadFixed(field.Payload, record.Sha256);
        case kAttributes:
            return ReadNumber(field.Payload, record.Attributes);
        default:  // kSalt
            return ReadFixed(field.Payload, record.Salt);
    }
}

// Writes the field of `tag`, one of a record's own (not a value).
void WriteRecordField(TFieldWriter& out, std::uint16_t tag, const TRecord& record) {
    for (const auto& [numberTag, member] : kNumbers) {
        if (numberTag == tag) {
            return out.Number64(tag, record.*member);
        }
    }
    for (const auto& [textTag, member] : kTexts) {
        if (textTag == tag) {
            return out.Text(tag, record.*member);
        }
    }
    switch (tag) {
        case kPath:
            // Taken without a test because Serialized calls RecordFault first, and that refuses a
            // path with no UTF-8 form.
            return out.Text(tag, *WideToUtf8RefusingSurrogates(record.OriginalPath));
        case kHash:
            return out.Bytes(tag, record.Sha256);
        case kAttributes:
            return out.Number32(tag, record.Attributes);
        default:  // kSalt
            return out.Bytes(tag, record.Salt);
    }
}

// The value's fields are gathered in a buffer of their own, which then becomes the payload of one
// kValue field; ReadValue takes the same nesting apart. The texts are known to convert, as
// RecordFault has checked each value.
void WriteValue(TFieldWriter& out, const TRemovedValue& value) {
    std::vector<std::uint8_t> payload;
    TFieldWriter fields(payload);
    fields.Number32(kView, value.View);
    fields.Text(kKeyPath, *WideToUtf8RefusingSurrogates(value.KeyPath));
    fields.Text(kValueName, *WideToUtf8RefusingSurrogates(value.Name));
    fields.Number32(kType, value.Type);
    fields.Bytes(kData, value.Data);
    out.Bytes(kValue, payload);
}

// The fields within a record's frame: its magic, version, length and checksum.
TFault FrameFault(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t>& fields) {
    // Comes before the hashing below, so an oversized input costs no more than this comparison.
    if (bytes.size() > kMaxRecordSize) {
        return TFault::TooLarge;
    }
    if (bytes.size() < kRecordMagic.size() ||
        !std::equal(kRecordMagic.begin(), kRecordMagic.end(), bytes.begin())) {
        return TFault::NotARecord;
    }
    if (bytes.size() < kLengthAt) {
        return TFault::Cut;
    }
    // Judged before the length and the checksum, as another version need not place them the same
    // way. A record from a newer form is thus reported as unknown, not as damaged.
    if (LittleEndianAt(bytes.subspan(kVersionAt), 2) != kRecordVersion) {
        return TFault::UnknownVersion;
    }
    // Without this the subtraction for `room` could wrap around to a huge number.
    if (bytes.size() < kHeaderSize + kChecksumSize) {
        return TFault::Cut;
    }
    const std::uint64_t fieldsLength = LittleEndianAt(bytes.subspan(kLengthAt), 4);
    // For 100 bytes this is 100 - 14 - 32 = 54. A stated length of 60 is then Cut, 50 is Damaged,
    // and 54 goes on to the checksum.
    const std::size_t room = bytes.size() - kHeaderSize - kChecksumSize;
    if (fieldsLength > room) {
        return TFault::Cut;
    }
    const auto checked = bytes.first(kHeaderSize + static_cast<std::size_t>(fieldsLength));
    const TSha256Digest checksum = Sha256(checked);
    // The stated length is at most `room`, so a whole checksum's worth of bytes follows `checked`
    // and the comparison stays inside `bytes`.
    if (fieldsLength < room ||
        !std::equal(checksum.begin(), checksum.end(), bytes.begin() + checked.size())) {
        return TFault::Damaged;
    }
    // A view into the caller's bytes, set only on success; it lasts no longer than they do.
    fields = checked.subspan(kHeaderSize);
    return TFault::None;
}

}  // namespace

// Serialized calls this before writing and ParsedRecord after reading, so a rule added here binds
// both, and records already stored that break it will no longer be read.
TRecordFault RecordFault(const TQuarantineRecord& record) {
    if (!IsQuarantineId(record.Id)) {
        return TFault::BadId;
    }
    for (const TFault fault : {NarrowFault(record.SignatureName), NarrowFault(record.Cleaner),
                               NarrowFault(record.Version), WideFault(record.OriginalPath, kMaxPathUnits)}) {
        if (fault != TFault::None) {
            return fault;
        }
    }
    if (!IsPlainDrivePath(record.OriginalPath)) {
        return TFault::BadPath;
    }
    if (record.Values.size() > kMaxRemovedValues) {
        return TFault::TooManyValues;
    }
    for (const TRemovedValue& value : record.Values) {
        if (const TFault fault = ValueFault(value); fault != TFault::None) {
            return fault;
        }
    }
    return TFault::None;
}

TRecordBytes Serialized(const TQuarantineRecord& record) {
    if (const TFault fault = RecordFault(record); fault != TFault::None) {
        return {{}, fault};
    }
    std::vector<std::uint8_t> bytes(kRecordMagic.begin(), kRecordMagic.end());
    AppendLittleEndian(bytes, kRecordVersion, 2);
    AppendLittleEndian(bytes, 0, 4);  // the fields' length, once they are written
    TFieldWriter out(bytes);
    // kValue is left out because it may stand any number of times, or not at all; the values
    // follow in their own loop.
    for (std::uint16_t tag = kId; tag <= kSalt; ++tag) {
        WriteRecordField(out, tag, record);
    }
    for (const TRemovedValue& value : record.Values) {
        WriteValue(out, value);
    }
    const std::uint64_t fieldsLength = bytes.size() - kHeaderSize;
    for (std::size_t i = 0; i < 4; ++i) {
        // Lowest byte first: a length of 300 is stored as 44, 1, 0, 0. This must come before the
        // hash, which covers the header too.
        bytes[kLengthAt + i] = static_cast<std::uint8_t>(fieldsLength >> (8 * i));
    }
    const TSha256Digest checksum = Sha256(bytes);
    bytes.insert(bytes.end(), checksum.begin(), checksum.end());
    // RecordFault bounds each part but not their sum: one value may hold 1 MiB of data, which with
    // the header alone is already past the limit.
    if (bytes.size() > kMaxRecordSize) {
        return {{}, TFault::TooLarge};
    }
    return {std::move(bytes), TFault::None};
}

TParsedRecord ParsedRecord(std::span<const std::uint8_t> bytes) {
    std::span<const std::uint8_t> fields;
    if (const TFault fault = FrameFault(bytes, fields); fault != TFault::None) {
        return {std::nullopt, fault};
    }
    TQuarantineRecord record;
    TSeenTags seen;
    TFieldReader reader(fields);
    while (!reader.AtEnd()) {
        const auto field = reader.Next();
        if (!field) {
            return {std::nullopt, TFault::Cut};
        }
        TFault fault = TFault::None;
        if (field->Tag == kValue) {
            // Checked before the value is added, so the list never grows past the bound.
            if (record.Values.size() == kMaxRemovedValues) {
                return {std::nullopt, TFault::TooManyValues};
            }
            // Read straight into the new element; on a fault it may be half filled, but the whole
            // record is dropped then.
            fault = ReadValue(field->Payload, record.Values.emplace_back());
        } else if (field->Tag == 0 || field->Tag > kValue) {
            continue;
        } else if (!seen.Add(field->Tag)) {
            fault = TFault::DuplicateField;
        } else {
            fault = ReadRecordField(*field, record);
        }
        if (fault != TFault::None) {
            return {std::nullopt, fault};
        }
    }
    // Stops at kSalt because a record without removed values is complete.
    if (!seen.All(kSalt)) {
        return {std::nullopt, TFault::MissingField};
    }
    // Reading the fields checked lengths and encoding; the identifier's form, the path and the
    // registry key are judged here.
    if (const TFault fault = RecordFault(record); fault != TFault::None) {
        return {std::nullopt, fault};
    }
    return {std::move(record), TFault::None};
}
