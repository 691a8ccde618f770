// sfdat scan: the line per file, the order of files and folders, -i, -r, files that
// cannot be read, and the exit status.

#include "sfdat_fixture.h"

#include "blocked_file.h"

namespace {

// Three signatures; the first two both occur in "7A 41 51 43 4D 5A 90 00".
constexpr std::string_view kSource =
    "First\t41??43\n"
    "Second\t4D5A9000\n"
    "Accentué\tCAFEBABE\n";

// One signature file serves all the cases, while sample.bin is written anew for each. The output
// is compared whole, so an extra line would fail too.
TEST_F(SfdatTest, ScanPrintsOneLineAndTheExitStatusOfEachFile) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* verdict;
        int exitCode;
    };
    // The order in the signature file decides, not the offset in the scanned file: with two
    // signatures present, 4D 5A 90 00 matches at offset 0 and 41 00 43 at offset 4, yet First is
    // reported because kSource lists it first. The near miss differs from Second in its last byte
    // alone, 01 for 00.
    const Case cases[] = {
        {"clean", {0x68, 0x65, 0x6C, 0x6C, 0x6F}, "OK", 0},
        {"empty", {}, "OK", 0},
        {"wildcard in the middle", {0x7A, 0x41, 0x51, 0x43}, "First FOUND", 1},
        {"two signatures, the earlier in the file wins",
         {0x4D, 0x5A, 0x90, 0x00, 0x41, 0x00, 0x43},
         "First FOUND",
         1},
        {"the second alone", {0x00, 0x4D, 0x5A, 0x90, 0x00}, "Second FOUND", 1},
        {"name printed as UTF-8", {0xCA, 0xFE, 0xBA, 0xBE}, "Accentué FOUND", 1},
        {"a near miss", {0x4D, 0x5A, 0x90, 0x01}, "OK", 0},
    };
    const auto signatures = BuildSignatures(kSource);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = WriteFile("sample.bin", c.bytes);
        const TToolRun run = Sfdat({"scan", signatures, file});
        EXPECT_EQ(run.out, ScanLine(file, c.verdict));
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(SfdatTest, ScanKeepsTheOrderOfItsArgumentsAndFolderNameOrder) {
    const auto signatures = BuildSignatures(kSource);
    const auto zeta = WriteFile("zeta.bin", std::string_view("clean"));
    // The files are made out of name order, c before a, so sorted output cannot simply mirror the
    // order of creation.
    WriteFile("dir/c.bin", std::string_view("clean"));
    WriteFile("dir/a.bin", std::vector<std::uint8_t>{0xCA, 0xFE, 0xBA, 0xBE});
    WriteFile("dir/b/inner.bin", std::string_view("clean"));
    WriteFile("dir/b.bin", std::string_view("clean"));
    WriteFile("dir/fiché.bin", std::string_view("clean"));
    const auto dir = folder / "dir";

    const std::string flat = ScanLine(dir / "a.bin", "Accentué FOUND") + ScanLine(dir / "b.bin", "OK") +
                             ScanLine(dir / "c.bin", "OK") + ScanLine(dir / Utf8Path("fiché.bin"), "OK");
    // Arguments are taken as given, not sorted: zeta.bin comes out before dir's files here, and
    // after them once the next run swaps the two.
    TToolRun run = Sfdat({"scan", signatures, zeta, dir});
    EXPECT_EQ(run.out, ScanLine(zeta, "OK") + flat);
    EXPECT_EQ(run.exitCode, 1);

    // With -r a subfolder's files appear where its name sorts among its siblings: b is a prefix of
    // b.bin, so b/inner.bin comes between a.bin and b.bin.
    const std::string deep = ScanLine(dir / "a.bin", "Accentué FOUND") +
                             ScanLine(dir / "b" / "inner.bin", "OK") + ScanLine(dir / "b.bin", "OK") +
                             ScanLine(dir / "c.bin", "OK") + ScanLine(dir / Utf8Path("fiché.bin"), "OK");
    run = Sfdat({"scan", "-r", signatures, dir, zeta});
    EXPECT_EQ(run.out, deep + ScanLine(zeta, "OK"));

    // Options may also follow the signature file. With -i the clean files get no line.
    run = Sfdat({"scan", signatures, "-r", "-i", dir, zeta});
    EXPECT_EQ(run.out, ScanLine(dir / "a.bin", "Accentué FOUND"));
    EXPECT_EQ(run.exitCode, 1);
}

TEST_F(SfdatTest, ScanReportsFilesItCannotReadAndGoesOn) {
    const auto signatures = BuildSignatures(kSource);
    const auto held = folder / "held.bin";
    const auto missing = folder / "missing.bin";
    // It has to be a named local: a temporary would be destroyed before sfdat runs.
    const TBlockedFile blocked(held);
    const auto clean = WriteFile("clean.bin", std::string_view("clean"));
    const auto found = WriteFile("found.bin", std::vector<std::uint8_t>{0xCA, 0xFE, 0xBA, 0xBE});

    // The unreadable paths come first, so clean.bin's line at the end proves that the scan went on
    // past them. With no find among the three, the errors set the status to 2.
    TToolRun run = Sfdat({"scan", signatures, held, missing, clean});
    EXPECT_EQ(run.exitCode, 2);
    // ScanLine ends with a line break, which has to come off before the text can serve as a prefix
    // of the real line.
    const std::string heldError = ScanLine(held, "ERROR ");  // a reason follows the blank
    EXPECT_TRUE(run.out.starts_with(heldError.substr(0, heldError.size() - 1))) << run.out;
    EXPECT_NE(run.out.find(ScanLine(missing, "ERROR no such file or folder")), std::string::npos) << run.out;
    EXPECT_TRUE(run.out.ends_with(ScanLine(clean, "OK"))) << run.out;

    // A find outranks an unreadable file; -i keeps standard output to the finds.
    run = Sfdat({"scan", "-i", signatures, missing, found});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, ScanLine(found, "Accentué FOUND"));
    EXPECT_EQ(run.err, ScanLine(missing, "ERROR no such file or folder"));
}

TEST_F(SfdatTest, ScanStopsWithStatusTwoWhenTheSignaturesDoNotLoad) {
    const auto file = WriteFile("sample.bin", std::string_view("clean"));
    // The pattern is read in pairs: 4D is valid, 4G is not, and the message expected below quotes
    // that pair with a $ in front.
    const auto badPair = WriteFile("bad.dat", RecordBytes("Header", "") + RecordBytes("Bad", "4D4G"));
    const auto cut = WriteFile("cut.dat", RecordBytes("Header", "") + RecordBytes("Good", "4D5A") + "cut");
    struct Case {
        const char* name;
        std::vector<std::filesystem::path> args;
        const char* message;
    };
    // The "no path" case passes one file where both a signature file and something to scan are
    // needed. The "unknown option" case passes two, so the number of paths is right and only -x is
    // left to refuse.
    const Case cases[] = {
        {"missing signature file", {"scan", folder / "absent.dat", file}, "cannot load signature file"},
        {"bad pair", {"scan", badPair, file}, "'$4G' n'est pas une valeur entière correcte"},
        {"cut record", {"scan", cut, file}, "not a whole number of records"},
        {"no path", {"scan", file}, "usage:"},
        {"unknown option", {"scan", "-x", file, file}, "unknown option '-x'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TToolRun run = Sfdat(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// A signature file of 0, 1, 317, 320 or 321 bytes loads with no signature, and a
// scan against no signature would pass every file: it is refused.
TEST_F(SfdatTest, ScanRefusesASignatureFileWithoutSignatures) {
    const auto file = WriteFile("sample.bin", std::string_view("MZ"));
    const std::string header = RecordBytes("Header", "");
    for (const std::size_t size : {0, 1, 317, 320, 321}) {
        SCOPED_TRACE(size);
        const auto signatures = WriteFile("empty.dat", header.substr(0, size));
        const TToolRun run = Sfdat({"scan", signatures, file});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("holds no signature"), std::string::npos) << run.err;
    }
}

// Names with line breaks or terminal escapes, in signatures and in files, stay on
// their one line.
TEST_F(SfdatTest, ControlCharactersPrintEscaped) {
    const auto signatures =
        WriteFile("sf.dat", RecordBytes("Header", "") + RecordBytes("Two\nLines\x1B[31m\x81", "4D5A"));
    const TToolRun list = Sfdat({"list", signatures});
    EXPECT_EQ(list.out, "1\tTwo\\x0ALines\\x1B[31m\\u0081\t4D5A\t2\n");
    const auto file = WriteFile("mz.bin", std::string_view("MZ"));
    const TToolRun scan = Sfdat({"scan", signatures, file});
    EXPECT_EQ(scan.out, ScanLine(file, "Two\\x0ALines\\x1B[31m\\u0081 FOUND"));
}

// A subfolder that links back up (a junction on Windows) is not entered: the walk
// ends, and each file is seen once.
TEST_F(SfdatTest, RecursiveScanDoesNotEnterALinkUpTheTree) {
    const auto loop = BuildPathToNative(LINK_LOOP_FOLDER);
    // This path exists only if up leads back to the top folder. Without the link the scan would
    // still find its one file and the test would prove nothing, so it stops here.
    ASSERT_TRUE(std::filesystem::is_directory(loop / "inner" / "up" / "inner")) << "the link was not made";
    const auto signatures = BuildSignatures("Mz\t4D5A\n");
    const TToolRun run = Sfdat({"scan", "-r", signatures, loop});
    // Entering up would add a second line for the same file, under inner/up/inner.
    EXPECT_EQ(run.out, ScanLine(loop / "inner" / "mz.bin", "Mz FOUND"));
    EXPECT_EQ(run.exitCode, 1);
}

}  // namespace
