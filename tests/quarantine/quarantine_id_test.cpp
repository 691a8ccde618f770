/*
 * Checks the identifiers of quarantine entries in both directions: a time and 32 random bits
 * become a text, the text gives the time back to the second, and an entry's file names are built
 * from an identifier and taken apart again. The accepted form is narrow, so malformed dates are
 * tried on bare identifiers, on times read back and on file names.
 */
#include "quarantine_id.h"

#include <gtest/gtest.h>

namespace {

TEST(QuarantineId, TheTimeKeptInUtcAndTheRandomBits) {
    // Times count 100-nanosecond ticks from 1601: 0 gives 16010101 and 116444736000000000 gives
    // 19700101. The second row is 9999999 ticks later than the first, one short of a full second,
    // so both give 041530.
    const struct {
        std::uint64_t keptAt;
        std::uint32_t random;
        const char* id;
    } cases[] = {
        {134420409300000000, 0x3fa9c1d2, "20261218-041530-3fa9c1d2"},
        {134420409309999999, 0x3fa9c1d2, "20261218-041530-3fa9c1d2"},  // the same second
        {133537247990000000, 0x0000000a, "20240229-235959-0000000a"},
        {116444736000000000, 0xffffffff, "19700101-000000-ffffffff"},
        {0, 0, "16010101-000000-00000000"},
        {2650467743990000000, 1, "99991231-235959-00000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto id = QuarantineId(c.keptAt, c.random);
        ASSERT_TRUE(id.has_value());
        EXPECT_EQ(*id, c.id);
        EXPECT_TRUE(IsQuarantineId(*id));
        // And back, to the second.
        EXPECT_EQ(KeptAtOf(*id), c.keptAt - c.keptAt % kTicksPerSecond);
    }
    EXPECT_FALSE(KeptAtOf("20261318-041530-3fa9c1d2").has_value());
    EXPECT_FALSE(KeptAtOf("../20261218-041530-3fa9").has_value());
    // The last row above stands at 99991231-235959; one second more needs a fifth digit for the
    // year, which the form has no room for.
    EXPECT_FALSE(QuarantineId(2650467743990000000 + kTicksPerSecond, 1).has_value());  // the year 10000
    EXPECT_FALSE(QuarantineId(UINT64_MAX, 1).has_value());
}

TEST(QuarantineId, OnlyTheExactFormIsAnIdentifier) {
    // The path through Windows is 24 characters long like a real identifier, so length alone would
    // not refuse it. The space and the plus sign are characters that a lenient number parser would
    // let through.
    const std::string_view notIds[] = {
        "",
        "20261218-041530-3fa9c1d",       // short
        "20261218-041530-3fa9c1d20",     // long
        "20261218-041530-3FA9C1D2",      // uppercase
        "20261218_041530-3fa9c1d2",      // another separator
        "2026121-8041530-3fa9c1d2",      // dash elsewhere
        "20261318-041530-3fa9c1d2",      // month 13
        "20260230-041530-3fa9c1d2",      // 30 February
        "20250229-041530-3fa9c1d2",      // 29 February of a common year
        "20261218-241530-3fa9c1d2",      // hour 24
        "20261218-046030-3fa9c1d2",      // minute 60
        "20261218-041560-3fa9c1d2",      // second 60
        "15001218-041530-3fa9c1d2",      // before 1601
        "20261218-041530-3fa9c1g2",      // not hexadecimal
        "..\\..\\Windows\\system32\\x",  // a path
        "20261218-041530-3fa9c1d2\\",
        "20261218-041530-3fa9c1d2.fiche",
        "20261218-04153 -3fa9c1d2",
        "+0261218-041530-3fa9c1d2",
    };
    for (const std::string_view text : notIds) {
        EXPECT_FALSE(IsQuarantineId(text)) << text;
    }
    EXPECT_TRUE(IsQuarantineId(std::string_view("20240229-000000-0123abcd")));
    EXPECT_TRUE(IsQuarantineId(std::wstring_view(L"20240229-000000-0123abcd")));
    // U+0661 cut to its low byte is 0x61, the letter a, a valid hexadecimal digit. The wide text
    // must therefore be checked before any narrowing.
    EXPECT_FALSE(IsQuarantineId(std::wstring_view(L"20240229-000000-0123abc\u0661")));  // an Arabic-Indic one
    EXPECT_FALSE(IsQuarantineId(std::wstring_view(L"..\\20240229-000000-0123ab")));
}

TEST(QuarantineId, AnEntrysFilesAreNamedByItsIdentifier) {
    EXPECT_EQ(DataFileName("20261218-041530-3fa9c1d2"), "20261218-041530-3fa9c1d2.donnees");
    EXPECT_EQ(RecordFileName("20261218-041530-3fa9c1d2"), "20261218-041530-3fa9c1d2.fiche");
    // `isRecord` counts only where `isEntry` is true. Suffixes match exactly, case included, and
    // the part before them must itself be a valid identifier, as the row with month 13 shows.
    const struct {
        std::string_view name;
        bool isEntry;
        bool isRecord;
    } cases[] = {
        {"20261218-041530-3fa9c1d2.fiche", true, true},
        {"20261218-041530-3fa9c1d2.donnees", true, false},
        {"20261218-041530-3fa9c1d2", false, false},
        {"20261218-041530-3fa9c1d2.FICHE", false, false},
        {"20261218-041530-3fa9c1d2.fiche.tmp", false, false},
        {"20261218-041530-3fa9c1d2.fich", false, false},
        {"x20261218-041530-3fa9c1d2.fiche", false, false},
        {"20261318-041530-3fa9c1d2.donnees", false, false},
        {".fiche", false, false},
        {"desktop.ini", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto entry = EntryFileOf(c.name);
        ASSERT_EQ(entry.has_value(), c.isEntry);
        if (entry) {
            EXPECT_EQ(entry->Id, "20261218-041530-3fa9c1d2");
            EXPECT_EQ(entry->IsRecord, c.isRecord);
        }
    }
}

}  // namespace
