// Which signature file a cleaning accepts: the one shipped with this build, or the one
// whose SHA-256 the administrator gives with /empreinte:. Any other, damaged or replaced,
// erases nothing; a detection still runs on it and says so. Whatever happens, the
// journal is written.
#include <filesystem>
#include <fstream>
#include <string>

#include "bcs_format.h"
#include "cleaner_fixture.h"

namespace consoletest {
namespace {

namespace fs = std::filesystem;

enum class TSignatures {
    Shipped,            // sf.dat as this build ships it
    ShippedBitFlipped,  // one bit changed in a pattern digit, still a digit: it loads
    ShippedBadPair,     // one bit changed so that a pair is no longer hexadecimal
    Tests,              // the tests' own file (their made-up signature)
    TestsBadPair,       // the tests' own file with a pattern that cannot load
};

// A copy of the shipped sf.dat, made by the build beside the tests.
fs::path ShippedCopy() {
    return CleanerPath().parent_path() / L"sf-livre.dat";
}

// The shipped file with the bit `mask` changed in the first digit of its first pattern.
std::string ShippedWithBitChanged(unsigned char mask) {
    std::string bytes = FileBytes(ShippedCopy());
    // The first record after the header; its pattern starts with "58354F21".
    const std::size_t digit = kRecordSize + kMaxNameLength + 2;
    EXPECT_GT(bytes.size(), digit);
    EXPECT_EQ(bytes[digit] ^ kScrambleKey, '5');
    bytes[digit] = static_cast<char>(bytes[digit] ^ mask);
    return bytes;
}

void WriteSignatures(TSignatures which) {
    const fs::path beside = runstest::SignatureFileBesideProgram();
    fs::remove(beside);
    std::string bytes;
    switch (which) {
        case TSignatures::Shipped:
            fs::copy_file(ShippedCopy(), beside);
            return;
        case TSignatures::ShippedBitFlipped:
            bytes = ShippedWithBitChanged(0x01);  // '5' becomes '4'
            break;
        case TSignatures::ShippedBadPair:
            bytes = ShippedWithBitChanged(0x40);  // '5' becomes 'u'
            break;
        case TSignatures::Tests:
            runstest::WriteSignatureFile();
            return;
        case TSignatures::TestsBadPair:
            runstest::WriteSignatureFile(true);
            return;
    }
    std::ofstream(beside, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

enum class TVouch { None, ThisFile, ShippedFile };

TEST_F(CleanerTest, OnlyTheShippedOrTheVouchedSignatureFileCleans) {
    struct Case {
        const char* name;
        TSignatures signatures;
        TVouch vouch;
        bool clean;
        unsigned code;
        bool erased;   // the planted files and their start-up values are gone
        bool refused;  // the cleaning is refused, both fingerprints said
        bool notShippedInSummary;
    };
    const Case cases[] = {
        {"the shipped file cleans without /empreinte:", TSignatures::Shipped, TVouch::None, true, 0, false,
         false, false},
        {"one bit changed in the shipped file", TSignatures::ShippedBitFlipped, TVouch::None, true, 2, false,
         true, false},
        {"a pair of the shipped file broken", TSignatures::ShippedBadPair, TVouch::None, true, 2, false, true,
         false},
        {"a detection on a broken pair", TSignatures::ShippedBadPair, TVouch::None, false, 2, false, false,
         true},
        {"a file of one's own, not vouched for", TSignatures::Tests, TVouch::None, true, 2, false, true,
         false},
        {"a file of one's own, vouched for another", TSignatures::Tests, TVouch::ShippedFile, true, 2, false,
         true, false},
        {"a vouched file that does not load", TSignatures::TestsBadPair, TVouch::ThisFile, true, 2, false,
         false, false},
        {"a detection on a file of one's own", TSignatures::Tests, TVouch::None, false, 2, false, false,
         true},
        // Last: it erases what the others look for.
        {"a file of one's own, vouched for", TSignatures::Tests, TVouch::ThisFile, true, 1, true, false,
         false},
    };
    const fs::path journal = fs::path(temp) / L"scourwell-empreinte.log";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSignatures(c.signatures);
        fs::remove(journal);
        const std::wstring actual = FileSha256(runstest::SignatureFileBesideProgram());
        std::vector<std::wstring> arguments = {L"/journal:" + journal.wstring()};
        if (c.clean) {
            arguments.push_back(L"/nettoyer");
        }
        std::wstring expected = FileSha256(ShippedCopy());
        if (c.vouch != TVouch::None) {
            expected = c.vouch == TVouch::ThisFile ? actual : expected;
            arguments.push_back(L"/empreinte:" + expected);
        }
        const TCleanerRun run = RunCleaner(arguments);
        EXPECT_EQ(run.exitCode, c.code) << run.output;
        EXPECT_EQ(fs::exists(system32File), !c.erased);
        EXPECT_EQ(systemValue.Exists(), !c.erased);
        EXPECT_EQ(Contains(run.output, L"Nettoyage refusé"), c.refused) << run.output;
        if (c.refused) {
            EXPECT_TRUE(Contains(run.output, actual)) << run.output;
            EXPECT_TRUE(Contains(run.output, expected)) << run.output;
        }
        EXPECT_EQ(Contains(run.output, L"Fichier de signatures : pas celui livré avec le programme"),
                  c.notShippedInSummary)
            << run.output;
        const std::string written = FileBytes(journal);
        EXPECT_TRUE(Contains(written, L"Code de sortie : " + std::to_wstring(c.code) + L" (")) << written;
        EXPECT_TRUE(Contains(written, L"Signatures (SHA-256) : " + actual + L"\r\n")) << written;
    }
    fs::remove(journal);
}

// A detection with a signature file nobody vouched for runs and lists what it finds, but
// cannot say the machine is clean: a line says why, with both fingerprints, and the code
// is 2. One bit changed in the shipped file no longer knows the EICAR test file beside
// the worms: without that line and code it would say "nothing found".
TEST_F(CleanerTest, ADetectionWithASignatureFileNobodyVouchedForCannotSayTheMachineIsClean) {
    const fs::path eicar = fs::path(temp) / L"scourwell-eicar.com";
    const std::string eicarBytes = "X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*";
    std::ofstream(eicar, std::ios::binary)
        .write(eicarBytes.data(), static_cast<std::streamsize>(eicarBytes.size()));
    struct Case {
        const char* name;
        TSignatures signatures;
        TVouch vouch;
        unsigned code;
        bool saysWhy;
        bool eicarFound;
        bool wormsFound;
    };
    const Case cases[] = {
        {"the shipped file", TSignatures::Shipped, TVouch::None, 1, false, true, false},
        {"one bit changed in the shipped file", TSignatures::ShippedBitFlipped, TVouch::None, 2, true, false,
         false},
        {"a file of one's own, not vouched for", TSignatures::Tests, TVouch::None, 2, true, false, true},
        {"a file of one's own, vouched for", TSignatures::Tests, TVouch::ThisFile, 1, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSignatures(c.signatures);
        const std::wstring actual = FileSha256(runstest::SignatureFileBesideProgram());
        std::vector<std::wstring> arguments;
        if (c.vouch == TVouch::ThisFile) {
            arguments.push_back(L"/empreinte:" + actual);
        }
        const TCleanerRun run = RunCleaner(arguments);
        EXPECT_EQ(run.exitCode, c.code) << run.output;
        EXPECT_EQ(Contains(run.output,
                           L"Vérification impossible : le fichier de signatures sf.dat n'est pas "
                           L"celui attendu, un fichier infecté peut ne pas être reconnu.\r\nSon "
                           L"empreinte SHA-256 est " +
                               actual + L" ;\r\n"),
                  c.saysWhy)
            << run.output;
        EXPECT_EQ(Contains(run.output, L"trouvé dans " + eicar.wstring()), c.eicarFound) << run.output;
        EXPECT_EQ(run.output.find(HitLine(system32File)) != std::string::npos, c.wormsFound) << run.output;
        EXPECT_TRUE(fs::exists(eicar));
        EXPECT_TRUE(fs::exists(system32File));
        EXPECT_TRUE(systemValue.Exists());
    }
    fs::remove(eicar);
}

}  // namespace
}  // namespace consoletest
