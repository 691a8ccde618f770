// sfdat build: what it refuses (naming the line, writing nothing), what it warns
// about, and the file it writes.

#include "sfdat_fixture.h"

#include "bcs_format.h"

#include <fstream>

namespace {

// Two good signatures, a comment and a blank line come first, so that the line under
// test is line 5.
constexpr std::string_view kPreamble = "# shipped\nFirst\t4D5A\n\nSecond\t9090\n";

// Counts copies of the text, not bytes: 65 copies of "é" are 65 characters but 130 bytes of UTF-8,
// so the length cases below fail if bytes are counted.
std::string Repeat(std::string_view text, std::size_t times) {
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

// Each case puts one bad line between good ones, so a build that skipped the bad line or stopped
// before it would still have signatures to write.
TEST_F(SfdatTest, BuildRefusesBadLinesNamingTheLineAndWritesNothing) {
    struct Case {
        const char* name;
        std::string line;
        const char* message;
    };
    // Each message is only the part of the output that tells one refusal from another. Pairs are
    // counted from 1: in 4D4G90 the first is 4D, so the bad one is pair 2, '4G'. The long pattern
    // is 127 pairs plus one character, 255 in all, one past the limit.
    const Case cases[] = {
        {"name of 65 characters", Repeat("N", 65) + "\t4D5A", "the name has 65 characters, more than 64"},
        {"name of 65 accented characters", Repeat("é", 65) + "\t4D5A", "65 characters, more than 64"},
        {"name outside Windows-1252", "Ωmega\t4D5A", "Windows-1252"},
        {"name not UTF-8", "Bad\xFF\t4D5A", "Windows-1252"},
        {"pattern text of 255 characters", "Long\t" + Repeat("4D", 127) + "5",
         "255 characters, more than 254"},
        {"pair not hexadecimal", "Bad\t4D4G90", "pair 2 '4G'"},
        {"pair with a sign", "Bad\t4D-1", "pair 2 '-1'"},
        {"pattern outside Windows-1252", "Bad\t4DΩ1", "pattern text"},
        {"no TAB", "Name 4D5A", "no TAB"},
        {"empty name", "\t4D5A", "the name is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = WriteFile("source.txt", std::string(kPreamble) + c.line + "\nLast\t4D5A\n");
        const TToolRun run = Sfdat({"build", source, "-o", folder / "sf.dat"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(":5: error: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The source alone may remain: a partly written output under any name in the folder fails
        // here too.
        EXPECT_EQ(FolderContents(), std::vector<std::string>{"source.txt"});
    }
}

// The first line is good and the second bad, so an output opened or replaced before the whole
// source was checked would have lost its earlier text.
TEST_F(SfdatTest, BuildRefusalLeavesAnEarlierOutputAsItWas) {
    const auto output = WriteFile("sf.dat", std::string_view("earlier"));
    const auto source = WriteFile("source.txt", std::string_view("Good\t4D5A\nBad\tZZ\n"));
    EXPECT_EQ(Sfdat({"build", source, "-o", output}).exitCode, 2);
    std::ifstream in(output, std::ios::binary);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "earlier");
}

TEST_F(SfdatTest, BuildWarnsAboutOddAndWildcardOnlyPatternsAndStillWrites) {
    struct Case {
        const char* name;
        std::string line;
        const char* warning;  // empty: no warning at all
    };
    // The final character of an odd pattern is dropped before the pairs are checked, so 4DG passes
    // with a warning although G is no hexadecimal digit, and a lone 4 leaves nothing to match. In
    // "  ::?0" the six characters make three pairs, each a wildcard, hence 3 bytes. The last two
    // cases sit exactly on the limits of 64 and 254 characters, which are still allowed.
    const Case cases[] = {
        {"odd length", "Odd\t4D5A9", "odd length (5); its last character is ignored"},
        {"odd final character is not checked", "Odd\t4DG", "odd length (3)"},
        {"question marks only", "Any\t????", "only wildcards"},
        {"blanks and colons only", "Any\t  ::?0", "only wildcards and matches every file of 3 bytes"},
        {"empty pattern", "Empty\t", "empty and never matches"},
        {"one character", "Empty\t4", "empty and never matches"},
        {"ordinary pattern", "Plain\t4D??5A", ""},
        {"sixty-four accented characters", Repeat("é", 64) + "\t4D5A", ""},
        {"pattern text of 254 characters", "Long\t" + Repeat("4D", 127), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = WriteFile("source.txt", std::string(kPreamble) + c.line + "\n");
        const auto output = folder / "sf.dat";
        const TToolRun run = Sfdat({"build", source, "-o", output});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The two signatures of the preamble and the one under test; a signature that draws a
        // warning counts like the others.
        EXPECT_EQ(run.out, "3 signatures written to " + output.string() + "\n");
        // Without an expected warning the error output must be wholly empty, so a stray warning
        // about the preamble fails as well.
        if (*c.warning == '\0') {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_NE(run.err.find(":5: warning: "), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
        }
        // One record more than there are signatures, because the file starts with a record that is
        // not a signature: 1 + 3 = 4.
        EXPECT_EQ(std::filesystem::file_size(output), 4 * kRecordSize);
    }
}

TEST_F(SfdatTest, BuildWithWrongArgumentsShowsUsage) {
    const auto source = WriteFile("source.txt", std::string_view("Good\t4D5A\n"));
    // In order: no arguments, no -o, no source, -o without its value, a second source, and an
    // unknown command.
    const std::vector<std::vector<std::filesystem::path>> commandLines = {
        {},
        {"build", source},
        {"build", "-o", folder / "sf.dat"},
        {"build", source, "-o"},
        {"build", source, "extra", "-o", folder / "sf.dat"},
        {"compile", source},
    };
    for (const auto& args : commandLines) {
        const TToolRun run = Sfdat(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("usage: sfdat build SOURCE -o OUT"), std::string::npos) << run.err;
    }
    // Checked once after the loop, since a file left by any of the runs would still be there.
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"source.txt"});
}

TEST_F(SfdatTest, BuildOfAMissingSourceOrAFolderFails) {
    std::filesystem::create_directory(folder / "dir");
    // A folder can exist and even be opened on some systems, yet must fail with the same message
    // as a source that is absent.
    for (const auto& source : {folder / "absent.txt", folder / "dir"}) {
        SCOPED_TRACE(source.string());
        const TToolRun run = Sfdat({"build", source, "-o", folder / "sf.dat"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.starts_with("sfdat: cannot read ")) << run.err;
        EXPECT_EQ(FolderContents(), std::vector<std::string>{"dir"});
    }
}

TEST_F(SfdatTest, BuildNeverWritesOverItsSource) {
    constexpr std::string_view kText = "Good\t4D5A\n";
    const auto source = WriteFile("source.txt", kText);
    std::filesystem::create_hard_link(source, folder / "link.txt");
    // The same file under three spellings: its own path, a second hard link and a path through
    // ".". Comparing path texts would catch only the first.
    for (const auto& output : {source, folder / "link.txt", folder / "." / "source.txt"}) {
        SCOPED_TRACE(output.string());
        const TToolRun run = Sfdat({"build", source, "-o", output});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("is the source itself"), std::string::npos) << run.err;
        // The exit code alone would not show a source emptied by opening it for writing before the
        // refusal.
        EXPECT_EQ(FileText(source), kText);
    }
    EXPECT_EQ(FolderContents(), (std::vector<std::string>{"link.txt", "source.txt"}));
}

TEST_F(SfdatTest, BuildFromTheNameItWouldWriteBesideReadsItWhole) {
    constexpr std::string_view kText = "Good\t4D5A\nMore\t9090\n";
    // The source takes the output's name plus ".part", so a build using that name for its
    // unfinished output would destroy what it is reading.
    const auto source = WriteFile("sf.dat.part", kText);
    const TToolRun run = Sfdat({"build", source, "-o", folder / "sf.dat"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(FileText(source), kText);
    // The leading record and both signatures: a source cut short while being read would give a
    // smaller file.
    EXPECT_EQ(std::filesystem::file_size(folder / "sf.dat"), 3 * kRecordSize);
    EXPECT_EQ(FolderContents(), (std::vector<std::string>{"sf.dat", "sf.dat.part"}));
}

TEST_F(SfdatTest, HelpPrintsTheUsage) {
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const TToolRun run = Sfdat({option});
        // Help that was asked for succeeds and goes to standard output, whereas wrong arguments
        // give exit code 2 and the usage on the error output.
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.starts_with("usage: sfdat build SOURCE -o OUT\n")) << run.out;
        EXPECT_NE(run.out.find("passed over"), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(SfdatTest, VersionNamesTheSignatureFileBesideTheProgram) {
    const TToolRun run = Sfdat({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    // The literals join at compile time, so the version macro must itself be a string literal.
    constexpr std::string_view kBefore = "sfdat " SCOURWELL_VERSION_TEXT "\ndefault signature file: ";
    constexpr std::string_view kAfter = " (sf.dat beside the program)\n";
    // Must stop the test on failure: the cut below subtracts both lengths from the output's size,
    // which would wrap round for a shorter output.
    ASSERT_TRUE(run.out.starts_with(kBefore) && run.out.ends_with(kAfter)) << run.out;
    const std::filesystem::path named =
        Utf8Path(run.out.substr(kBefore.size(), run.out.size() - kBefore.size() - kAfter.size()));
    EXPECT_EQ(named.filename(), "sf.dat");
    // Compares the folders themselves, not their spelling, so a relative path or a link to the
    // same folder also passes.
    EXPECT_TRUE(std::filesystem::equivalent(named.parent_path(), ToolPath().parent_path())) << run.out;
}

}  // namespace
