/*
 * Compares two ways of finding signatures in data: FindPattern, which looks for one pattern
 * plainly, and TPatternSearch, which looks for many at once through a filter kernel. Small tables
 * fix the exact rules, then random signatures and data check that both agree. The generators have
 * fixed seeds, so a failing round can be run again. The tests built on KernelTest run once per
 * kernel, and one test goes through the process's table with MatchSignatures.
 */
#include "bcs_scan.h"
#include "bcs_search.h"
#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Goes through the record form, so tests match with entries decoded the same way as those from a
// signature file.
TSignatureEntry Entry(const std::string& name, const std::string& text) {
    return DecodeRecord(EncodeRecord(name, text));
}

// The tests that run the search are repeated for each filter kernel. A kernel this
// processor lacks is reported as skipped, by name, so that it never passes untested.
struct TKernelCase {
    TKernel kernel;
    const char* name;       // in the test's name
    const char* processor;  // what the processor must have
};

// A new kernel needs a row here, or the repeated tests will not cover it.
const TKernelCase kKernels[] = {
    {TKernel::Avx512, "Avx512", "AVX-512 (BW and VBMI)"},
    {TKernel::Avx2, "Avx2", "AVX2"},
    {TKernel::Portable, "Portable", "nothing"},
};

// Found by GoogleTest through the argument's namespace; it prints the name in messages instead of
// the raw bytes of the struct.
void PrintTo(const TKernelCase& kernel, std::ostream* out) {
    *out << kernel.name;
}

class KernelTest : public ::testing::TestWithParam<TKernelCase> {
  protected:
    void SetUp() override {
        // Relies on the order of the TKernel values: a kernel must compare greater than those that
        // need less from the processor.
        if (FastestKernel() < GetParam().kernel) {
            GTEST_SKIP() << "this processor lacks " << GetParam().processor
                         << ": that kernel is not tested here";
        }
    }
    TKernel Kernel() const { return GetParam().kernel; }
};

struct TMatchCase {
    const char* name;
    std::string pattern;
    TBytes data;
    std::size_t position;  // counted from 1; 0: no match
};

// Positions count from 1. In the last row the pattern fails at position 1, where the third FF
// meets 00, and fits at 2. A pattern without a whole pair matches nothing, not even an empty
// stretch.
const TMatchCase kMatchCases[] = {
    {"wildcard window after a mismatch", "41??43", {0x7A, 0x41, 0x51, 0x43}, 2},
    {"wildcard at the start of the file", "41??43", {0x41, 0x51, 0x43}, 1},
    {"later occurrence after a rejected one", "4D0090", {0x4D, 0x7F, 0x90, 0x4D, 0x00, 0x90}, 4},
    {"literal 00 needs 00", "4D0090", {0x4D, 0x7F, 0x90}, 0},
    {"literal 00 matches 00", "4D0090", {0x4D, 0x00, 0x90}, 1},
    {"literal 00 at the end needs 00", "4D00", {0x4D, 0x7F}, 0},
    {"literal 00 at the end", "4D00", {0x11, 0x4D, 0x00}, 2},
    {"wildcard first", "??4D", {0x7F, 0x4D}, 1},
    {"wildcard first on 00", "??4D", {0x00, 0x4D}, 1},
    {"question mark first in a pair", "4D?090", {0x4D, 0x7F, 0x90}, 1},
    {"question mark second in a pair", "4D0?90", {0x4D, 0x7F, 0x90}, 1},
    {"colon", "4D:090", {0x4D, 0x7F, 0x90}, 1},
    {"blank pair", "4D  90", {0x4D, 0x7F, 0x90}, 1},
    {"wildcard last", "4D??", {0x4D, 0x7F}, 1},
    {"plain text", "414243", BytesOf("xxABCxxABC"), 3},
    {"at the very end", "414243", BytesOf("xxxxxxxABC"), 8},
    {"case of the hex digits", "4d5a", {0x00, 0x4D, 0x5A}, 2},
    {"one byte", "5A", {0x00, 0x5A}, 2},
    {"only wildcards", "????", {0x01, 0x02}, 1},
    {"only wildcards, file too short", "????", {0x01}, 0},
    {"longer than the file", "41424344", {0x41, 0x42, 0x43}, 0},
    {"empty pattern", "", {0x41}, 0},
    {"one character pattern", "4", {0x41}, 0},
    {"empty file", "41", {}, 0},
    {"byte FF", "FFFF00FF", {0xFF, 0xFF, 0xFF, 0x00, 0xFF}, 2},
};

// FindPattern gives a position, but FindFirst gives the index of a signature or the limit it was
// passed. With one entry and a limit of 1, a hit is 0 and no hit is 1.
TEST_P(KernelTest, ExactSemantics) {
    for (const auto& c : kMatchCases) {
        SCOPED_TRACE(c.name);
        const TSignatureEntry entry = Entry("N", c.pattern);
        EXPECT_EQ(FindPattern(c.data, entry), c.position);
        const TPatternSearch search({entry});
        EXPECT_EQ(search.FindFirst(c.data, 1, Kernel()), c.position != 0 ? 0u : 1u);
    }
}

TEST(Matching, EarliestSignatureInFileOrderNamesTheFile) {
    // "Second" occurs before "First" in the data; file order decides.
    SignatureTable = std::make_unique<TSignatureTable>();
    // The patterns spell CDEF for First and ABCD for Second. Other is absent from the data, so the
    // answer is not simply the entry at index 0.
    SignatureTable->Entries = {Entry("Other", "EEEEEEEE"), Entry("First", "43444546"),
                               Entry("Second", "41424344")};
    // Built from the entries, so they have to be in place first.
    SignatureTable->Search = std::make_unique<TPatternSearch>(SignatureTable->Entries);
    TVirusInfo info{true, "stale"};
    MatchSignatures(BytesOf("..ABCD..CDEF.."), info);
    EXPECT_TRUE(info.Found);
    EXPECT_EQ(info.VirusName, "First");
    MatchSignatures(BytesOf("..ABCD.."), info);
    EXPECT_EQ(info.VirusName, "Second");
    // Only three of the four bytes of ABCD are there. The name left by the call before must be
    // cleared as well as the flag.
    MatchSignatures(BytesOf("..ABC..."), info);
    EXPECT_FALSE(info.Found);
    EXPECT_EQ(info.VirusName, "");
    // This test has no fixture, so it releases the process's table itself.
    FreeSignatures();
}

// A random pattern of 1 to 127 pairs, a third of them wildcards of every spelling.
std::string RandomPattern(std::mt19937& random) {
    static const char* const kWildcards[] = {"??", "0?", "?F", " 1", ": ", "::", "  "};
    // One pattern in four may reach 127 pairs, the longest a record can hold; the others have at
    // most 8, short enough to occur by chance.
    const std::size_t length = 1 + random() % (random() % 4 == 0 ? 127 : 8);
    std::string text;
    for (std::size_t j = 0; j < length; ++j) {
        // One wildcard character makes the whole pair a wildcard, whichever half it stands in. The
        // 7 must match the number of spellings above.
        if (random() % 3 == 0) {
            text += kWildcards[random() % 7];
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            const unsigned byte = random() % 4 == 0 ? 0 : random() % 8;  // few values: many hits
            text += kHex[byte >> 4];
            text += kHex[byte & 15];
        }
    }
    return text;
}

// The plain search serves as the reference, so whatever the filter skips or lets through must not
// change the answer.
TEST_P(KernelTest, FastSearchAgreesWithThePlainSearch) {
    std::mt19937 random(20061701);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        std::vector<TSignatureEntry> entries;
        const std::size_t signatures = 1 + random() % 60;
        for (std::size_t i = 0; i < signatures; ++i) {
            entries.push_back(Entry(std::to_string(i), RandomPattern(random)));
        }
        // A third of the rounds have 0 to 7 bytes, which tests empty data and patterns longer than
        // the data.
        TBytes data(random() % 3 == 0 ? random() % 8 : random() % 3000);
        for (auto& byte : data) {
            // Four bytes in five come from 0 to 7, the values the patterns use, so real matches
            // and near misses are frequent.
            byte = static_cast<std::uint8_t>(random() % 5 == 0 ? random() : random() % 8);
        }
        // The number of entries stands for no match, the same value FindFirst returns when given
        // it as the limit. The loop stops at the first hit, which makes this the lowest matching
        // index.
        std::size_t expected = entries.size();
        for (std::size_t i = 0; i < entries.size() && expected == entries.size(); ++i) {
            if (FindPattern(data, entries[i]) != 0) {
                expected = i;
            }
        }
        const TPatternSearch search(entries);
        EXPECT_EQ(search.FindFirst(data, entries.size(), Kernel()), expected);
    }
}

// Thousands of signatures, which the byte tables alone could not narrow: random
// bytes, a few wildcards, some anchors with no four literal bytes together, and
// copies of some planted in the data, in no particular order.
TEST_P(KernelTest, ThousandsOfSignaturesAgreeWithThePlainSearch) {
    std::mt19937 random(20261215);
    static const char kHex[] = "0123456789ABCDEF";
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        std::vector<TSignatureEntry> entries;
        const std::size_t signatures = 1000 + random() % 3000;
        for (std::size_t i = 0; i < signatures; ++i) {
            // From 2 to 40 pairs, so that every pattern fits into the data, which has at least
            // 2000 bytes.
            const std::size_t length = 2 + random() % 39;
            const unsigned wildcardShare = i % 7 == 0 ? 3 : 10;  // one in three, or in ten
            std::string text;
            for (std::size_t j = 0; j < length; ++j) {
                const unsigned byte = random() % 256;
                text += random() % wildcardShare == 0 ? std::string("??")
                                                      : std::string{kHex[byte >> 4], kHex[byte & 15]};
            }
            entries.push_back(Entry(std::to_string(i), text));
        }
        TBytes data(2000 + random() % 4000);
        for (auto& byte : data) {
            byte = static_cast<std::uint8_t>(random());
        }
        for (int planted = 0; planted < 3; ++planted) {
            const TSignatureEntry& entry = entries[random() % entries.size()];
            const std::size_t at = random() % (data.size() - entry.PatternLength);
            for (std::size_t j = 0; j < entry.PatternLength; ++j) {
                // Pair j sits at characters 2j and 2j + 1. The text has to be asked, because the
                // stored byte is 00 for a wildcard and for a literal 00 alike.
                const bool wildcard = IsWildcardPair(entry.PatternText[2 * j], entry.PatternText[2 * j + 1]);
                // A wildcard position gets a random byte, so a search that compared it with the
                // stored 00 would miss the planted copy.
                data[at + j] = wildcard ? static_cast<std::uint8_t>(random()) : entry.PatternBytes[j];
            }
        }
        // Worked out by searching and not taken from the planted entries: a later copy may
        // overwrite an earlier one, and a short pattern may occur by chance.
        std::size_t expected = entries.size();
        for (std::size_t i = 0; i < entries.size() && expected == entries.size(); ++i) {
            if (FindPattern(data, entries[i]) != 0) {
                expected = i;
            }
        }
        const TPatternSearch search(entries);
        // Makes sure that this many signatures really switch on the word filter; otherwise the
        // test would pass without using it.
        EXPECT_TRUE(search.UsesWordFilter());
        // The copy planted last is still whole, so at least one signature must match.
        EXPECT_LT(expected, entries.size());
        EXPECT_EQ(search.FindFirst(data, entries.size(), Kernel()), expected);
        // Only signatures below the limit are looked for. None of those matches, so the limit
        // itself comes back.
        EXPECT_EQ(search.FindFirst(data, expected, Kernel()), expected) << "a limit at the answer";
    }
}

TEST_P(KernelTest, FindsAMatchFarIntoALongFile) {
    std::vector<TSignatureEntry> entries;
    // Twenty close variants: the third pair is a wildcard when i divides by 3 and 90 otherwise,
    // and the last pair is i % 10. Entries 7 and 17 both become 4D5A9007.
    for (int i = 0; i < 20; ++i) {
        entries.push_back(
            Entry("S", "4D5A" + std::string(i % 3 == 0 ? "??" : "90") + "0" + std::to_string(i % 10)));
    }
    const TPatternSearch search(entries);
    TBytes data(100000);
    std::mt19937 random(7);
    for (auto& byte : data) {
        byte = static_cast<std::uint8_t>(random() % 0x4C);  // never 4D: no stray hit
    }
    // Plants a single copy at 99000, since the next step, 99997, is already past the bound of
    // 99992.
    for (std::size_t at = 99000; at < data.size() - 8; at += 997) {
        data[at] = 0x4D;
        data[at + 1] = 0x5A;
        data[at + 2] = 0x90;
        data[at + 3] = 0x07;
    }
    // Entries 7 and 17 both fit the planted bytes, and the lower index has to win.
    EXPECT_EQ(search.FindFirst(data, entries.size(), Kernel()), 7u);
}

// Without this the repeated tests would not run at all. The last argument puts the kernel's name
// into the test's name, where GoogleTest allows only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kernel, KernelTest, ::testing::ValuesIn(kKernels),
                         [](const ::testing::TestParamInfo<TKernelCase>& test) { return test.param.name; });

}  // namespace
