// A journal's bytes both ways: read back as lines whatever editor saved it last, and
// appended so that the file never ends up holding half a block.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "journal_append.h"
#include "journal_lines.h"

namespace {

// Feeds the bytes in slices of `piece`, so a character, a line break or the encoding mark can fall
// across two Feed calls. `piece` must be at least 1, or the loop never advances.
std::vector<std::pair<std::wstring, bool>> LinesOf(const std::string& bytes, std::size_t piece) {
    std::vector<std::pair<std::wstring, bool>> lines;
    // Each view becomes a wstring of its own, so the lines stay valid once the reader moves on to
    // the next piece.
    TJournalLines reader([&](std::wstring_view line, bool damaged) { lines.emplace_back(line, damaged); });
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        reader.Feed(std::string_view(bytes).substr(at, piece));
    }
    // The last line may have no line break after it; it has to come out here, as "Date : 1" does
    // in the case that ends without one.
    reader.Finish();
    return lines;
}

// Encodes one 16-bit unit per character, with no surrogate pairs, so the text must stay within
// U+FFFF. É (U+00C9) gives C9 00 in little-endian and 00 C9 in big-endian, after the mark FF FE or
// FE FF.
std::string Utf16(const std::wstring& text, bool littleEndian) {
    std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const wchar_t c : text) {
        const char low = static_cast<char>(c & 0xFF), high = static_cast<char>((c >> 8) & 0xFF);
        // The braces build a two-character string, which keeps the zero byte that every ASCII
        // letter has here; a C string would stop at it.
        bytes += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

TEST(JournalLines, EveryEncodingAnEditorSavesWith) {
    const std::vector<std::pair<std::wstring, bool>> expected = {{L"Machine : PC-É", false},
                                                                 {L"Date : 1", false}};
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF"
         "Machine : PC-\xC3\x89\r\nDate : 1\r\n"},
        {"UTF-8 without a mark", "Machine : PC-\xC3\x89\r\nDate : 1"},
        {"UTF-8, bare line feeds", "Machine : PC-\xC3\x89\nDate : 1\n"},
        {"UTF-16, Notepad's Unicode", Utf16(L"Machine : PC-É\r\nDate : 1\r\n", true)},
        {"UTF-16, big-endian", Utf16(L"Machine : PC-É\r\nDate : 1\r\n", false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One byte at a time splits everything that can be split; three, being odd, cuts through
        // UTF-16 units; the full size passes everything in one call. The lines must not depend on
        // the cuts.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, c.bytes.size()}) {
            EXPECT_EQ(LinesOf(c.bytes, piece), expected) << piece;
        }
    }
}

// A line longer than any journal writes (a file of zeros, a fragment) costs bounded
// memory; its end, where a block written after it starts, is kept.
TEST(JournalLines, AnEndlessLineKeepsItsEnd) {
    const std::string bytes =
        std::string(3 * TJournalLines::kMostLineBytes, '\0') + "===== Brindlecove =====\r\nfin";
    const auto lines = LinesOf(bytes, 4096);
    ASSERT_EQ(lines.size(), 2u);
    // The over-long line still comes out as a single line, flagged as damaged rather than dropped
    // or split in several.
    EXPECT_TRUE(lines[0].second);
    EXPECT_LE(lines[0].first.size(), TJournalLines::kMostLineBytes);
    EXPECT_TRUE(lines[0].first.ends_with(L"===== Brindlecove ====="));
    // The flag belongs to one line: the next line is whole again, although it too ends without a
    // line break.
    EXPECT_EQ(lines[1], std::make_pair(std::wstring(L"fin"), false));
}

// A journal in memory that fails as the test says.
class TFakeJournal : public TJournalFile {
  public:
    explicit TFakeJournal(std::string before) : bytes(std::move(before)) {}
    bool Size(std::uint64_t& size, std::wstring&) override {
        size = bytes.size();
        return true;
    }
    bool ReadLastByte(std::uint64_t size, char& byte, std::wstring&) override {
        // Needs a size of at least 1, so an append to an empty journal must not ask for its last
        // byte.
        byte = bytes[size - 1];
        return true;
    }
    bool Write(std::uint64_t offset, std::string_view data, std::size_t& written,
               std::wstring& why) override {
        const std::size_t room = std::min(data.size(), writeRoom);
        // Whatever fits is stored even when the call then fails, and anything beyond `offset` is
        // dropped. Undoing a partial write is therefore left to the code under test, through
        // CutTo.
        bytes.replace(offset, std::string::npos, data.substr(0, room));
        written = room;
        if (writeFails) {
            why = L"Espace insuffisant sur le disque.";
            return false;
        }
        // A short write without an error also returns true; only `written`, smaller than the
        // data's size, tells of it.
        return true;
    }
    bool Flush(std::wstring& why) override {
        if (flushFails) {
            why = L"La requête n'a pas pu être exécutée.";
        }
        return !flushFails;
    }
    bool CutTo(std::uint64_t size, std::wstring&) override {
        bytes.resize(size);
        return true;
    }

    std::string bytes;
    // By default there is no limit: min() then picks the data's full size.
    std::size_t writeRoom = std::string::npos;
    bool writeFails = false, flushFails = false;
};

TEST(JournalAppend, EachBlockStartsOnALineOfItsOwn) {
    struct Case {
        const char* name;
        std::string before, after;
    };
    // The UTF-8 mark goes only into an empty journal. Otherwise the last byte decides: after a
    // line feed the block follows directly, after anything else a line break is added first. A
    // lone carriage return does not count as an end of line, hence "A\r\r\nB\r\n".
    const Case cases[] = {
        {"a new journal", "",
         "\xEF\xBB\xBF"
         "B\r\n"},
        {"after a whole block",
         "\xEF\xBB\xBF"
         "A\r\n",
         "\xEF\xBB\xBF"
         "A\r\nB\r\n"},
        {"after a block cut short",
         "\xEF\xBB\xBF"
         "A\r\nMach",
         "\xEF\xBB\xBF"
         "A\r\nMach\r\nB\r\n"},
        {"after a lone carriage return", "A\r", "A\r\r\nB\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeJournal journal(c.before);
        std::wstring why;
        EXPECT_TRUE(AppendJournalBlock(journal, L"B\r\n", why));
        EXPECT_EQ(journal.bytes, c.after);
    }
}

TEST(JournalAppend, AWriteThatFailsIsTakenBackWithItsOwnReason) {
    struct Case {
        const char* name;
        std::size_t room;
        bool writeFails;
        bool flushFails;
        const wchar_t* why;
    };
    // The 1004 is 1000 letters, their line break, and the two bytes that first end the line
    // "fragment". With room for 5, "\r\nxxx" reaches the journal before the write stops. In the
    // last case all 1004 bytes are in place when the flush fails, and they must go too.
    const Case cases[] = {
        {"the disk full part-way", 5, true, false, L"Espace insuffisant sur le disque."},
        {"a short write without a reason", 5, false, false, L"écriture incomplète : 5 octets sur 1004"},
        {"written, not flushed", std::string::npos, false, true, L"La requête n'a pas pu être exécutée."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeJournal journal(
            "\xEF\xBB\xBF"
            "A\r\nfragment");
        journal.writeRoom = c.room;
        journal.writeFails = c.writeFails;
        journal.flushFails = c.flushFails;
        std::wstring why;
        EXPECT_FALSE(AppendJournalBlock(journal, std::wstring(1000, L'x') + L"\r\n", why));
        // The journal returns to its exact earlier length: the old fragment is neither removed nor
        // given a line break.
        EXPECT_EQ(journal.bytes,
                  "\xEF\xBB\xBF"
                  "A\r\nfragment");
        EXPECT_EQ(why, c.why);
    }
}

}  // namespace
