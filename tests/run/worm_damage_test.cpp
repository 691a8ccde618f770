// The rule that tells a document the worm's payload overwrote: the payload's text alone,
// with at most one line break, and the sizes worth opening.
#include <gtest/gtest.h>

#include <string>

#include "run_texts.h"
#include "worm_damage.h"

namespace runstest {
namespace {

// Thirty bytes of ASCII, written out here apart from kDamageText so that a change to either copy
// fails the equality check in the size test.
const std::string kText = "DATA Error [47 0F 94 93 F4 K5]";

// Size alone cannot decide these cases. The accepted contents are 30, 31 (LF) and 32 (CR LF) bytes
// long, but so are rejected ones: a lone CR or a NUL also gives 31, and two LF give 32.
TEST(WormDamage, OnlyThePayloadsTextAloneIsADestroyedDocument) {
    // The copy keeps its 30 bytes, so only comparing the content can reject it.
    std::string oneByteChanged = kText;
    oneByteChanged[27] = '6';  // K6 for K5
    struct Case {
        const char* name;
        std::string content;
        bool destroyed;
    };
    const Case cases[] = {
        {"the text exactly", kText, true},
        {"with CR LF", kText + "\r\n", true},
        {"with LF", kText + "\n", true},
        {"with a lone CR", kText + "\r", false},
        {"with two line breaks", kText + "\r\n\r\n", false},
        {"with two LF", kText + "\n\n", false},
        {"one byte changed", oneByteChanged, false},
        {"lower case", "data error [47 0f 94 93 f4 k5]", false},
        {"inside a larger file", "Rapport annuel\r\n" + kText + "\r\nfin", false},
        {"followed by other bytes", kText + "x", false},
        {"after a blank", " " + kText, false},
        {"cut short", kText.substr(0, 29), false},
        {"an empty file", "", false},
        {"31 bytes of other text", std::string(31, 'A'), false},
        {"the text and a NUL", kText + std::string(1, '\0'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsDestroyedDocument(c.content), c.destroyed);
    }
}

// The lower bound is the bare text and the upper one the text with CR LF, so 29 and 33 are the
// nearest sizes that must fail.
TEST(WormDamage, OnlyFilesOf30To32BytesAreOpened) {
    EXPECT_EQ(kDamageText, kText);
    EXPECT_FALSE(MayBeDestroyed(0));
    EXPECT_FALSE(MayBeDestroyed(29));
    EXPECT_TRUE(MayBeDestroyed(30));
    EXPECT_TRUE(MayBeDestroyed(32));
    EXPECT_FALSE(MayBeDestroyed(33));
    // The shift binds tighter than the OR, giving 4294967326. A size cut to 32 bits anywhere on
    // the way would become 30 and wrongly pass.
    EXPECT_FALSE(MayBeDestroyed(std::uint64_t{1} << 32 | 30));  // 30 in its low word only
    // One byte more than the largest accepted size, so a read of this length can tell a 32-byte
    // file from a longer one.
    EXPECT_EQ(kDamageReadBytes, 33u);
}

TEST(WormDamage, TheLineSaysWhenTheExtensionIsNotOneThePayloadSeeks) {
    struct Case {
        const char* name;
        std::wstring path;
        bool targeted;
    };
    const Case cases[] = {
        {"a Word document", L"C:\\Users\\Jean\\Documents\\lettre.doc", true},
        {"upper case", L"D:\\COMPTA\\BILAN.XLS", true},
        {"each of the list", L"C:\\a.mdb", true},
        {"mde", L"C:\\a.mde", true},
        {"ppt", L"C:\\a.ppt", true},
        {"pps", L"C:\\a.pps", true},
        {"zip", L"C:\\a.zip", true},
        {"rar", L"C:\\a.rar", true},
        {"pdf", L"C:\\a.Pdf", true},
        {"psd", L"C:\\a.psd", true},
        {"dmp", L"C:\\a.dmp", true},
        {"a newer Word document", L"C:\\a.docx", false},
        {"a text file", L"C:\\notes.txt", false},
        {"no extension", L"C:\\doc", false},
        {"a folder named like one", L"C:\\x.doc\\notes", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the part after the last backslash is judged: C:\x.doc\notes gives "notes", so the
        // folder's extension does not count.
        const std::wstring name = c.path.substr(c.path.rfind(L'\\') + 1);
        EXPECT_EQ(HasTargetedExtension(name), c.targeted);
        const std::wstring line = DamageLine(c.path);
        EXPECT_TRUE(line.starts_with(L"Document détruit par le virus : " + c.path));
        // The remark must be there exactly when the extension is not targeted, hence the negated
        // flag.
        EXPECT_EQ(line.find(L"ne vise pas") != std::wstring::npos, !c.targeted);
    }
}

}  // namespace
}  // namespace runstest
