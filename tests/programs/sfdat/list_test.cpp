// sfdat list: the signatures of a built file come back as they were written, and a
// file that cannot be loaded is refused with the loader's reason.

#include "sfdat_fixture.h"

#include "bcs_format.h"

#include <fstream>

namespace {

TEST_F(SfdatTest, BuildThenListGivesBackEverySignatureInOrder) {
    // CR LF line ends, a byte order mark, blanks and colons inside patterns, an
    // accented name, and more than the 49 signatures an old table held.
    std::string source = "\xEF\xBB\xBF# comment\r\nÉté-Virus\t4D 5A\r\n\r\nColon\t4D:090\r\n";
    std::string expected = "1\tÉté-Virus\t4D 5A\t2\n2\tColon\t4D:090\t3\n";
    for (int i = 3; i <= 60; ++i) {
        const std::string name = "Sig-" + std::to_string(i);
        const std::string pattern = "CAFE" + std::to_string(1000 + i) + "?";
        source += name + "\t" + pattern + "\n";
        expected += std::to_string(i) + "\t" + name + "\t" + pattern + "\t4\n";
    }
    const auto signatures = BuildSignatures(source);
    EXPECT_EQ(std::filesystem::file_size(signatures), 61 * kRecordSize);

    const TToolRun run = Sfdat({"list", signatures});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
}

TEST_F(SfdatTest, ListOfAnEmptySourceShowsNothing) {
    const auto signatures = BuildSignatures("# nothing yet\n\n");
    EXPECT_EQ(std::filesystem::file_size(signatures), kRecordSize);
    const TToolRun run = Sfdat({"list", signatures});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("holds no signature"), std::string::npos) << run.err;
}

TEST_F(SfdatTest, ListRefusesFilesThatDoNotLoad) {
    struct Case {
        const char* name;
        std::string content;
        const char* message;
    };
    const Case cases[] = {
        {"bad pair", RecordBytes("Header", "") + RecordBytes("Good", "4D5A") + RecordBytes("Bad", "4D4G"),
         "'$4G' n'est pas une valeur entière correcte"},
        {"cut inside a record", RecordBytes("Header", "") + RecordBytes("Good", "4D5A") + "truncated",
         "not a whole number of records"},
        // The pair is printed escaped, and the line does not end at the NUL.
        {"a NUL in a bad pair", RecordBytes("Header", "") + RecordBytes("Bad", std::string_view("\0G", 2)),
         ": '$\\x00G' n'est pas une valeur entière correcte\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = WriteFile("sf.dat", c.content);
        const TToolRun run = Sfdat({"list", file});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    const TToolRun missing = Sfdat({"list", folder / "absent.dat"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("cannot load signature file"), std::string::npos) << missing.err;
}

}  // namespace
