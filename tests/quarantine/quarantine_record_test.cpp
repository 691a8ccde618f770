/*
 * Tests the byte form of a quarantine record in both directions, writing through Serialized and
 * reading through ParsedRecord. FullFields and FullRecord describe the same record, once as raw
 * tagged fields and once as the struct, so the writer is compared with bytes it did not make
 * itself. Joined and FramedBytes turn fields into a record with a matching checksum, which lets a
 * case damage one field and still reach the check meant for it. The later tests put single rules
 * and bounds to the struct, where RecordFault and Serialized have to agree.
 */
#include "kept_places.h"
#include "quarantine_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

// The tags of the record's form, as README.md gives them.
enum : std::uint16_t {
    kId = 1,
    kPath = 2,
    kSize = 3,
    kHash = 4,
    kCreation = 5,
    kLastWrite = 6,
    kLastAccess = 7,
    kAttributes = 8,
    kSignature = 9,
    kKeptAt = 10,
    kCleaner = 11,
    kVersion = 12,
    kSalt = 13,
    // May occur several times in a record. Its payload is again a run of fields, tagged from the
    // enum below.
    kValue = 14,
};
// Tags inside a kValue payload. They are numbered apart from the outer ones: 1 is the view here
// and the identifier outside.
enum : std::uint16_t { kView = 1, kKey = 2, kName = 3, kType = 4, kData = 5 };

struct TTestField {
    std::uint16_t tag;
    TBytes payload;
    std::optional<std::uint32_t> claimedLength = std::nullopt;  // a length other than the payload's
};
using TFields = std::vector<TTestField>;

// Writes the low `width` bytes of the value, lowest first: 0x22 at width 4 gives 22 00 00 00. The
// width must not pass 8, as a shift by 64 bits or more is undefined.
void Append(TBytes& out, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// A plain literal becomes a string_view that ends at its first zero byte. Text with zeros inside
// has to be passed with its length, as kCommand does with its 18 bytes: nine UTF-16 units, the
// closing zero included.
TBytes Text(std::string_view text) {
    return {text.begin(), text.end()};
}

TBytes Number(std::uint64_t value, int width) {
    TBytes bytes;
    Append(bytes, value, width);
    return bytes;
}

// Puts a 6-byte header before each payload, 2 bytes of tag and 4 of length. The view 64 comes out
// as 01 00, 04 00 00 00, 40 00 00 00. A field's place in the list is its place in the bytes.
TBytes Joined(const TFields& fields) {
    TBytes bytes;
    for (const TTestField& field : fields) {
        Append(bytes, field.tag, 2);
        // A claimed length replaces the true one in the header only. The payload still goes in
        // whole, so the two disagree.
        Append(bytes, field.claimedLength.value_or(static_cast<std::uint32_t>(field.payload.size())), 4);
        bytes.insert(bytes.end(), field.payload.begin(), field.payload.end());
    }
    return bytes;
}

// A record's bytes: magic, version, the fields' length, the fields, their checksum.
TBytes FramedBytes(const TBytes& joined, std::uint16_t version = 1) {
    TBytes bytes = Text("SCWQFICH");
    Append(bytes, version, 2);
    // Stands at offset 10, after 8 bytes of magic and 2 of version. It counts the fields alone,
    // without the 14 bytes of header or the checksum.
    Append(bytes, joined.size(), 4);
    bytes.insert(bytes.end(), joined.begin(), joined.end());
    // Taken over all that precedes it, the header included, and so before it is appended itself.
    // As it is worked out anew for altered fields, a refusal of those comes from the fields and
    // not from the checksum.
    const TSha256Digest checksum = Sha256(bytes);
    bytes.insert(bytes.end(), checksum.begin(), checksum.end());
    return bytes;
}

TBytes Framed(const TFields& fields, std::uint16_t version = 1) {
    return FramedBytes(Joined(fields), version);
}

// A whole value nested in one field. The inner fields stand in the order the writer uses, since
// the first test compares its output byte for byte.
TTestField ValueField(std::uint32_t view, std::string_view key, std::string_view name, std::uint32_t type,
                      const TBytes& data) {
    return {kValue, Joined({{kView, Number(view, 4)},
                            {kKey, Text(key)},
                            {kName, Text(name)},
                            {kType, Number(type, 4)},
                            {kData, data}})};
}

// The text that kKeptValuesKey must hold, spelled out in UTF-8. If the constant changed, the
// comparison of written bytes would fail.
const char kRunKey[] = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
// A start-up value's command, in UTF-16 as the registry holds it.
const TBytes kCommand = Text(std::string_view("C\0:\0\\\0x\0.\0e\0x\0e\0\0\0", 18));

// The fields of FullRecord(), as README.md writes them, in UTF-8.
TFields FullFields() {
    TBytes hash(32), salt(16);
    for (std::uint8_t i = 0; i < 32; ++i) {
        hash[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    for (std::uint8_t i = 0; i < 16; ++i) {
        // Gives 01, 11, 21 up to F1, sixteen different bytes, so that a swapped or shifted byte
        // shows.
        salt[i] = static_cast<std::uint8_t>(0x10 * i + 1);
    }
    // The order here is the order in which Serialized must write. Values stay at the end, because
    // several cases change f.back() and expect it to be the second value. That one has data of
    // length zero, which is still a field that is present.
    return {
        {kId, Text("20261218-041530-3fa9c1d2")},
        {kPath, Text("C:\\WINDOWS\\system32\\Zo\xC3\xA9\\\xF0\x9F\x98\x80.exe")},
        {kSize, Number(68, 8)},
        {kHash, hash},
        {kCreation, Number(0x01DB0000AAAA0001, 8)},
        {kLastWrite, Number(0x01DB0000AAAA0002, 8)},
        {kLastAccess, Number(0x01DB0000AAAA0003, 8)},
        {kAttributes, Number(0x22, 4)},
        {kSignature, Text("EICAR-Test-File")},
        {kKeptAt, Number(134420409300000000, 8)},
        {kCleaner, Text("ScourwellCmd")},
        {kVersion, Text("1.0.0")},
        {kSalt, salt},
        ValueField(64, kRunKey, "msvtrx", 1, kCommand),
        ValueField(32, kRunKey, "Cl\xC3\xA9", 2, {}),
    };
}

// The struct that matches FullFields value for value. A change to one needs the same change in the
// other, or the comparison of bytes fails.
TQuarantineRecord FullRecord() {
    TQuarantineRecord record;
    record.Id = "20261218-041530-3fa9c1d2";
    // Holds both kinds of character that change length between the forms: é is one unit in UTF-16
    // and two bytes in UTF-8, U+1F600 is two units and four bytes.
    record.OriginalPath = L"C:\\WINDOWS\\system32\\Zoé\\\U0001F600.exe";
    record.Size = 68;
    for (std::uint8_t i = 0; i < 32; ++i) {
        record.Sha256[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    record.CreationTime = 0x01DB0000AAAA0001;
    record.LastWriteTime = 0x01DB0000AAAA0002;
    record.LastAccessTime = 0x01DB0000AAAA0003;
    record.Attributes = 0x22;
    record.SignatureName = "EICAR-Test-File";
    record.KeptAt = 134420409300000000;
    record.Cleaner = "ScourwellCmd";
    record.Version = "1.0.0";
    for (std::uint8_t i = 0; i < 16; ++i) {
        record.Salt[i] = static_cast<std::uint8_t>(0x10 * i + 1);
    }
    record.Values = {{64, std::wstring(kKeptValuesKey), L"msvtrx", 1, kCommand},
                     {32, std::wstring(kKeptValuesKey), L"Clé", 2, {}}};
    return record;
}

TEST(QuarantineRecord, AFullRecordIsWrittenAsTheFormSaysAndReadBack) {
    const TQuarantineRecord record = FullRecord();
    const TRecordBytes written = Serialized(record);
    ASSERT_EQ(written.Fault, TRecordFault::None);
    // Comparing with bytes built by hand catches a mistake that writer and reader share, which a
    // round trip alone would let through.
    EXPECT_EQ(written.Bytes, Framed(FullFields()));

    const TParsedRecord read = ParsedRecord(written.Bytes);
    EXPECT_EQ(read.Fault, TRecordFault::None);
    ASSERT_TRUE(read.Record.has_value());
    EXPECT_EQ(*read.Record, record);

    // No values and an empty signature name are both allowed, unlike an empty identifier, which a
    // later test expects to be refused as BadId.
    TQuarantineRecord bare = record;
    bare.Values.clear();
    bare.SignatureName.clear();
    const TParsedRecord bareRead = ParsedRecord(Serialized(bare).Bytes);
    ASSERT_TRUE(bareRead.Record.has_value());
    EXPECT_EQ(*bareRead.Record, bare);
}

TEST(QuarantineRecord, EveryCutOfARecordIsRefused) {
    const TBytes bytes = Serialized(FullRecord()).Bytes;
    ASSERT_FALSE(bytes.empty());
    // Starts at the empty buffer and stops one byte short of the whole. The reason is left open
    // because it changes with the length: an empty input is NotARecord, the magic alone is Cut.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        // Each cut in a buffer of its own size, so that a read past its end is seen.
        const TBytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        const TParsedRecord read = ParsedRecord(cut);
        ASSERT_FALSE(read.Record.has_value()) << length;
        ASSERT_NE(read.Fault, TRecordFault::None) << length;
    }
}

// Starts from a fresh FullFields each time, so no case sees the change another has made.
TFields With(std::function<void(TFields&)> change) {
    TFields fields = FullFields();
    change(fields);
    return fields;
}

// Gives the first field with the tag, by reference into the vector. Adding or removing fields may
// leave the reference dangling, so it is used at once. A tag that is absent throws, so that a case
// cannot go on with nothing changed.
TTestField& FieldOf(TFields& fields, std::uint16_t tag) {
    for (TTestField& field : fields) {
        if (field.tag == tag) {
            return field;
        }
    }
    throw std::logic_error("no such field");
}

// Takes out all fields with the tag, so Remove(f, kValue) drops both values.
void Remove(TFields& fields, std::uint16_t tag) {
    std::erase_if(fields, [tag](const TTestField& field) { return field.tag == tag; });
}

TEST(QuarantineRecord, DamagedAndHostileRecordsAreRefusedWithTheirReason) {
    using F = TRecordFault;
    const TBytes good = Framed(FullFields());
    TBytes longer = good;
    longer.push_back(0);
    TBytes claimsMore = good;
    // Raises the low byte of the fields' length. The fields take 475 bytes, 0x01DB, so DB becomes
    // DC, or DA for claimsLess, without a carry. If the fields grew until this byte was FF, adding
    // 1 would make the claim smaller instead. The checksum no longer matches either, yet Cut is
    // expected, so the length has to be checked first.
    claimsMore[10] += 1;
    TBytes claimsLess = good;
    claimsLess[10] -= 1;
    TBytes badChecksum = good;
    badChecksum.back() ^= 0x80;
    TBytes tooLarge = good;
    // The start is still a good record with a good header. TooLarge is expected all the same, so
    // the total size is judged before the surplus bytes are.
    tooLarge.resize(kMaxRecordSize + 1);
    const struct {
        const char* name;
        TBytes bytes;
        TRecordFault fault;
    } cases[] = {
        {"nothing", {}, F::NotARecord},
        {"a program", Text("MZ\x90\x00\x03\x00\x00\x00\x04\x00\x00\x00\xFF\xFF"), F::NotARecord},
        {"the magic alone", Text("SCWQFICH"), F::Cut},
        {"a later version", Framed(FullFields(), 2), F::UnknownVersion},
        {"version 0", Framed(FullFields(), 0), F::UnknownVersion},
        {"a byte more than the header says", longer, F::Damaged},
        {"a header claiming a byte more", claimsMore, F::Cut},
        {"a header claiming a byte less", claimsLess, F::Damaged},
        {"a checksum that is not the bytes'", badChecksum, F::Damaged},
        {"more than a record may hold", tooLarge, F::TooLarge},
        {"a field claiming four gigabytes", Framed(With([](TFields& f) {
             // Tag 99 is unknown, but its length has to be checked before the field is passed
             // over. An offset added to 0xFFFFFFFF in 32 bits would wrap round to one less than
             // the offset and seem to fit.
             f.push_back({99, Text("x"), 0xFFFFFFFF});
         })),
         F::Cut},
        {"a field claiming a byte past the end", Framed(With([](TFields& f) {
             f.push_back({99, Text("xy"), 3});
         })),
         F::Cut},
        {"half a field header after the fields", FramedBytes([] {
             // Three bytes of a 6-byte field header: the tag 15 and the first byte of a length.
             // FramedBytes counts them in the fields' length, so the frame is right and the fault
             // lies in the last field.
             TBytes joined = Joined(FullFields());
             joined.insert(joined.end(), {15, 0, 1});
             return joined;
         }()),
         F::Cut},
        {"a value's field going past the value", Framed(With([](TFields& f) {
             // The inner view has 4 bytes and claims 9, while the outer length is true. Inner
             // fields must be held to the end of the value, since what follows it here is the
             // checksum.
             f.push_back({kValue, Joined({{kView, Number(64, 4), 9}})});
         })),
         F::Cut},
        {"the identifier twice", Framed(With([](TFields& f) {
             // Repeating the very same identifier is refused too. The fault is the repetition, not
             // a contradiction.
             f.push_back({kId, Text("20261218-041530-3fa9c1d2")});
         })),
         F::DuplicateField},
        {"the path twice", Framed(With([](TFields& f) {
             // Goes in front of the true path, so a reader that let the last one win would return
             // the right path and hide the repetition.
             f.insert(f.begin(), {kPath, Text("C:\\autre.exe")});
         })),
         F::DuplicateField},
        {"a value's view twice", Framed(With([](TFields& f) {
             // The remaining inner fields are all there, which leaves the repeated view as the one
             // thing wrong.
             f.back().payload = Joined({{kView, Number(64, 4)},
                                        {kView, Number(64, 4)},
                                        {kKey, Text(kRunKey)},
                                        {kName, Text("n")},
                                        {kType, Number(1, 4)},
                                        {kData, {}}});
         })),
         F::DuplicateField},
        {"no salt", Framed(With([](TFields& f) { Remove(f, kSalt); })), F::MissingField},
        {"no identifier", Framed(With([](TFields& f) { Remove(f, kId); })), F::MissingField},
        {"no hash", Framed(With([](TFields& f) { Remove(f, kHash); })), F::MissingField},
        {"a value without its data", Framed(With([](TFields& f) {
             // Leaves out the data field altogether. Data of length zero is accepted, so a reader
             // has to tell an absent field from an empty one.
             f.back().payload = Joined(
                 {{kView, Number(64, 4)}, {kKey, Text(kRunKey)}, {kName, Text("n")}, {kType, Number(1, 4)}});
         })),
         F::MissingField},
        {"a size of four bytes", Framed(With([](TFields& f) { FieldOf(f, kSize).payload = Number(68, 4); })),
         F::BadField},
        {"a hash of 31 bytes", Framed(With([](TFields& f) { FieldOf(f, kHash).payload.pop_back(); })),
         F::BadField},
        {"a salt of 17 bytes", Framed(With([](TFields& f) { FieldOf(f, kSalt).payload.push_back(0); })),
         F::BadField},
        {"attributes of 8 bytes",
         Framed(With([](TFields& f) { FieldOf(f, kAttributes).payload = Number(0x22, 8); })), F::BadField},
        {"a view of 48", Framed(With([](TFields& f) { f.back() = ValueField(48, kRunKey, "n", 1, {}); })),
         F::BadField},
        {"a path that is no UTF-8",
         Framed(With([](TFields& f) { FieldOf(f, kPath).payload = Text("C:\\caf\xE9.exe"); })), F::NotText},
        {"a path holding an encoded surrogate",
         Framed(With([](TFields& f) { FieldOf(f, kPath).payload = Text("C:\\a\xED\xA0\x80.exe"); })),
         F::NotText},
        {"an overlong slash in the path",
         Framed(With([](TFields& f) { FieldOf(f, kPath).payload = Text("C:\\a\xC0\xAF..\xC0\xAFx.exe"); })),
         F::NotText},
        {"a signature name that is no UTF-8",
         Framed(With([](TFields& f) { FieldOf(f, kSignature).payload = Text("EICAR\xFF"); })), F::NotText},
        {"a value name holding an encoded surrogate",
         Framed(With([](TFields& f) { f.back() = ValueField(64, kRunKey, "\xED\xB0\x80", 1, {}); })),
         F::NotText},
        {"an identifier that is a path",
         Framed(With([](TFields& f) { FieldOf(f, kId).payload = Text("..\\..\\Windows\\win.ini\0"); })),
         F::BadId},
        {"a relative path", Framed(With([](TFields& f) { FieldOf(f, kPath).payload = Text("x.exe"); })),
         F::BadPath},
        {"a share", Framed(With([](TFields& f) { FieldOf(f, kPath).payload = Text("\\\\srv\\c$\\x.exe"); })),
         F::BadPath},
        {"a stream", Framed(With([](TFields& f) { FieldOf(f, kPath).payload = Text("C:\\x.exe:zone"); })),
         F::BadPath},
        {"a way up",
         Framed(With([](TFields& f) { FieldOf(f, kPath).payload = Text("C:\\Temp\\..\\Windows\\x.exe"); })),
         F::BadPath},
        {"the user's start-up key", Framed(With([](TFields& f) {
             // Well-formed text with a valid view, so the refusal can rest on nothing but the key.
             f.back() = ValueField(64, "HKCU\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "n", 1, {});
         })),
         F::BadKey},
        {"the services' key", Framed(With([](TFields& f) {
             f.back() = ValueField(64, "HKLM\\SYSTEM\\CurrentControlSet\\Services\\x", "ImagePath", 2, {});
         })),
         F::BadKey},
        {"a signature name past its bound",
         Framed(With([](TFields& f) { FieldOf(f, kSignature).payload = TBytes(kMaxShortText + 1, 'x'); })),
         F::TooLong},
        {"65 values", Framed(With([](TFields& f) {
             // The two values of FullFields go first, so that exactly 65 are counted.
             Remove(f, kValue);
             for (int i = 0; i < 65; ++i) {
                 f.push_back(ValueField(64, kRunKey, std::to_string(i), 1, {}));
             }
         })),
         F::TooManyValues},
        // Fields of tags this version does not know are passed over.
        {"fields of unknown tags", Framed(With([](TFields& f) {
             // Unknown tags below, just above and far above the known range of 1 to 14, placed
             // both before and after the known fields.
             f.insert(f.begin(), {0, Text("zero")});
             f.push_back({15, Text("later")});
             f.push_back({65535, TBytes(100, 0xFF)});
         })),
         F::None},
        {"a value's field of an unknown tag", Framed(With([](TFields& f) {
             // Seven raw bytes: tag 7, length 1 and the payload 0x41. Tag 7 is known in the outer
             // record but not inside a value, so the two ranges must not be mixed up.
             f.back().payload.insert(f.back().payload.begin(), {7, 0, 1, 0, 0, 0, 0x41});
         })),
         F::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TParsedRecord read = ParsedRecord(c.bytes);
        EXPECT_EQ(read.Fault, c.fault);
        // A record comes back exactly when there is no fault, so a refused one never hands out
        // what was read up to then.
        EXPECT_EQ(read.Record.has_value(), c.fault == F::None);
        // Reached by the cases with unknown fields and checks that skipping them left the known
        // ones in place.
        if (read.Record) {
            EXPECT_EQ(read.Record->Id, "20261218-041530-3fa9c1d2");
            EXPECT_EQ(read.Record->Values.size(), 2u);
        }
    }
}

TEST(QuarantineRecord, ARecordThatBreaksARuleIsNeverWritten) {
    const struct {
        const char* name;
        std::function<void(TQuarantineRecord&)> change;
        TRecordFault fault;
    } cases[] = {
        {"no identifier", [](TQuarantineRecord& r) { r.Id.clear(); }, TRecordFault::BadId},
        {"a lone surrogate in the path",
         [](TQuarantineRecord& r) { r.OriginalPath = std::wstring(L"C:\\a") + wchar_t(0xD800) + L".exe"; },
         TRecordFault::NotText},
        {"a lone surrogate in a value's name",
         [](TQuarantineRecord& r) { r.Values[1].Name = std::wstring(1, wchar_t(0xDFFF)); },
         TRecordFault::NotText},
        {"a cleaner's name that is no UTF-8", [](TQuarantineRecord& r) { r.Cleaner = "Scourwell\xC3"; },
         TRecordFault::NotText},
        {"a path through a way up", [](TQuarantineRecord& r) { r.OriginalPath = L"C:\\a\\..\\b.exe"; },
         TRecordFault::BadPath},
        {"the long-path prefix", [](TQuarantineRecord& r) { r.OriginalPath = L"\\\\?\\C:\\b.exe"; },
         TRecordFault::BadPath},
        {"another key",
         [](TQuarantineRecord& r) { r.Values[0].KeyPath = L"HKLM\\SOFTWARE\\Classes\\exefile"; },
         TRecordFault::BadKey},
        {"a view of 0", [](TQuarantineRecord& r) { r.Values[0].View = 0; }, TRecordFault::BadField},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TQuarantineRecord record = FullRecord();
        c.change(record);
        // RecordFault gives the reason without writing. Serialized must give the same one with no
        // bytes at all, so that no part of a refused record can reach a file.
        EXPECT_EQ(RecordFault(record), c.fault);
        const TRecordBytes written = Serialized(record);
        EXPECT_EQ(written.Fault, c.fault);
        EXPECT_TRUE(written.Bytes.empty());
    }
}

// A record with one rule changed: whether it is written, and read back from the form
// with the same reason.
void ExpectBound(const std::function<void(TQuarantineRecord&)>& change, TRecordFault fault) {
    TQuarantineRecord record = FullRecord();
    change(record);
    const TRecordBytes written = Serialized(record);
    EXPECT_EQ(written.Fault, fault);
    // A refused record has no bytes to read back, so the round trip is made for accepted ones.
    if (fault == TRecordFault::None) {
        const TParsedRecord read = ParsedRecord(written.Bytes);
        ASSERT_TRUE(read.Record.has_value());
        EXPECT_TRUE(*read.Record == record);
    }
}

TEST(QuarantineRecord, EachBoundHoldsJustAtItAndRefusesJustPastIt) {
    using F = TRecordFault;
    // Takes 3 of the units allowed, hence the kMaxPathUnits - 3 in the cases below.
    const std::wstring drive = L"C:\\";
    {
        SCOPED_TRACE("path");
        ExpectBound(
            [&](TQuarantineRecord& r) { r.OriginalPath = drive + std::wstring(kMaxPathUnits - 3, L'a'); },
            F::None);
        ExpectBound(
            [&](TQuarantineRecord& r) { r.OriginalPath = drive + std::wstring(kMaxPathUnits - 2, L'a'); },
            F::TooLong);
        // A character past U+FFFF takes two units, wherever the path is counted.
        std::wstring pairs;
        // This needs kMaxPathUnits to be odd: then the drive and the pairs fill the bound exactly,
        // and a single "a" more is too much. With an even bound one unit would stay free and that
        // case would be accepted.
        for (std::size_t i = 0; i < (kMaxPathUnits - 3) / 2; ++i) {
            pairs += L"\U0001F600";
        }
        ExpectBound([&](TQuarantineRecord& r) { r.OriginalPath = drive + pairs; }, F::None);
        ExpectBound([&](TQuarantineRecord& r) { r.OriginalPath = drive + pairs + L"a"; }, F::TooLong);
        ExpectBound([&](TQuarantineRecord& r) { r.OriginalPath = drive + pairs + L"\U0001F600"; },
                    F::TooLong);
    }
    {
        SCOPED_TRACE("value name");
        ExpectBound([](TQuarantineRecord& r) { r.Values[0].Name = std::wstring(kMaxValueNameUnits, L'n'); },
                    F::None);
        ExpectBound(
            [](TQuarantineRecord& r) { r.Values[0].Name = std::wstring(kMaxValueNameUnits + 1, L'n'); },
            F::TooLong);
    }
    {
        SCOPED_TRACE("values");
        // Builds the change for a given count. The inner lambda copies the count, as it is called
        // after the outer one has returned.
        const auto values = [](std::size_t count) {
            return [count](TQuarantineRecord& r) {
                r.Values.clear();
                for (std::size_t i = 0; i < count; ++i) {
                    r.Values.push_back({64, std::wstring(kKeptValuesKey), L"v" + std::to_wstring(i), 1, {}});
                }
            };
        };
        ExpectBound(values(kMaxRemovedValues), F::None);
        ExpectBound(values(kMaxRemovedValues + 1), F::TooManyValues);
    }
    {
        SCOPED_TRACE("short texts");
        ExpectBound([](TQuarantineRecord& r) { r.Version = std::string(kMaxShortText, 'v'); }, F::None);
        ExpectBound([](TQuarantineRecord& r) { r.Version = std::string(kMaxShortText + 1, 'v'); },
                    F::TooLong);
        ExpectBound([](TQuarantineRecord& r) { r.Cleaner = std::string(kMaxShortText + 1, 'c'); },
                    F::TooLong);
    }
    {
        SCOPED_TRACE("value data and the whole record");
        TQuarantineRecord empty = FullRecord();
        empty.Values[0].Data.clear();
        // The first value's data is emptied but its field header is still written, so each byte of
        // data adds exactly one byte to the record. Filling this room therefore ends at
        // kMaxRecordSize, and one byte more is TooLarge.
        const std::size_t room = kMaxRecordSize - Serialized(empty).Bytes.size();
        ExpectBound([&](TQuarantineRecord& r) { r.Values[0].Data.assign(room, 0x41); }, F::None);
        EXPECT_EQ(Serialized([&] {
                      TQuarantineRecord r = FullRecord();
                      r.Values[0].Data.assign(room, 0x41);
                      return r;
                  }())
                      .Bytes.size(),
                  kMaxRecordSize);
        ExpectBound([&](TQuarantineRecord& r) { r.Values[0].Data.assign(room + 1, 0x41); }, F::TooLarge);
        // The value's own bound, which a record of one value already passes.
        TQuarantineRecord record = FullRecord();
        record.Values[0].Data.assign(kMaxValueData, 0x41);
        // Asks RecordFault and not Serialized, so that the bound on one value's data shows apart
        // from the bound on the whole record.
        EXPECT_EQ(RecordFault(record), F::None);
        record.Values[0].Data.push_back(0x41);
        EXPECT_EQ(RecordFault(record), F::TooLong);
    }
}

TEST(QuarantineRecord, TextPastItsBoundIsRefusedBeforeItIsDecoded) {
    using F = TRecordFault;
    // One UTF-16 unit takes at most 3 bytes of UTF-8, so a path of more than 3 * kMaxPathUnits
    // bytes cannot fit. The last case is made of FF bytes, which are no UTF-8: a reader that
    // decoded first would answer NotText, and TooLong shows that the length is checked before.
    const struct {
        const char* name;
        TBytes path;
        TRecordFault fault;
    } cases[] = {
        {"just the units", Text("C:\\" + std::string(kMaxPathUnits - 3, 'a')), F::None},
        {"a unit more", Text("C:\\" + std::string(kMaxPathUnits - 2, 'a')), F::TooLong},
        {"more bytes than any path of that many units", TBytes(3 * kMaxPathUnits + 1, 0xFF), F::TooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParsedRecord(Framed(With([&](TFields& f) { FieldOf(f, kPath).payload = c.path; }))).Fault,
                  c.fault);
    }
}

}  // namespace
