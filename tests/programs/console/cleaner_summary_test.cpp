// /bilan: over journals as a network leaves them: a block cut short by a full disk, a
// journal saved again by Notepad, a file that cannot be read, a huge file that is no
// journal. The table tells each machine's newest run, and names what it could not read.
#include <filesystem>
#include <fstream>
#include <string>

#include "cleaner_fixture.h"
#include "engine_fixture.h"

namespace consoletest {
namespace {

namespace fs = std::filesystem;

class SummaryTest : public CleanerTest {
  protected:
    void SetUp() override {
        CleanerTest::SetUp();
        fs::remove_all(journals);
        fs::create_directories(journals);
    }
    void TearDown() override { fs::remove_all(journals); }

    void Append(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::app)
            .write(bytes.data(), std::streamsize(bytes.size()));
    }
    // The table's line for this machine, or "" when it has none.
    std::string LineOfThisMachine(const std::string& table) {
        const std::size_t at = table.find("\r\n" + Utf8(MachineName()) + ";");
        return at == std::string::npos ? "" : table.substr(at + 2, table.find("\r\n", at + 2) - at - 2);
    }

    const fs::path journals = fs::path(temp) / L"scourwell-bilan";
    const fs::path journal = journals / (MachineName() + L".log");
};

// A block of another machine cut short (its disk full) and the file not ending in a
// line break: the next run's block still starts on a line of its own, and is the one
// the table shows; the cut block counts for nobody.
TEST_F(SummaryTest, ARunAfterACutBlockIsTheOneTheTableShows) {
    ASSERT_EQ(RunCleaner({L"/journal:" + journal.wstring(), VouchedSignatures()}).exitCode, 1u);
    Append(journal, Utf8(L"===== Brindlecove Scourwell =====\r\nMachine : AUTRE-PC\r\nCompte : X\\Y\r\n"
                         L"Date : 2026-12-15 08:00:00\r\nVersion : 1.0.0\r\nSignatures (SHA-256) : 00\r\n"
                         L"Mode : nettoyage\r\nVirus Test trouvé dans C:\\WINDOWS\\sys"));
    const TCleanerRun cleaning =
        RunCleaner({L"/nettoyer", VouchedSignatures(), L"/journal:" + journal.wstring()});
    EXPECT_EQ(cleaning.exitCode, 1u) << cleaning.output;
    const std::string text = FileBytes(journal);
    EXPECT_NE(text.find("C:\\WINDOWS\\sys\r\n===== Brindlecove Scourwell =====\r\n"), std::string::npos)
        << text;

    const TCleanerRun table = RunCleaner({L"/bilan:" + journals.wstring()});
    EXPECT_EQ(table.exitCode, 0u) << table.output;
    // The cleaning: 3 found (system32, temp, the other profile) and erased, none left.
    EXPECT_TRUE(LineOfThisMachine(table.output).starts_with(Utf8(MachineName()) + ";")) << table.output;
    EXPECT_NE(LineOfThisMachine(table.output).find(";3;3;0;0;;1;"), std::string::npos) << table.output;
    EXPECT_FALSE(Contains(table.output, L"AUTRE-PC")) << table.output;
}

// A journal saved again as UTF-16 (Notepad's "Unicode", Windows PowerShell's default) is
// read; a file that cannot be opened, one that holds no whole block and a 700 MB file
// that is no journal are named, and the table is still made, with code 2.
TEST_F(SummaryTest, EveryJournalIsReadOrNamed) {
    const fs::path utf8 = journals / L"utf8.tmp";
    ASSERT_EQ(RunCleaner({L"/journal:" + utf8.wstring(), VouchedSignatures()}).exitCode, 1u);
    std::string bytes = FileBytes(utf8);
    fs::remove(utf8);
    ASSERT_TRUE(bytes.starts_with("\xEF\xBB\xBF"));
    const std::wstring text = [&] {
        std::wstring wide(bytes.size(), L'\0');
        wide.resize(MultiByteToWideChar(CP_UTF8, 0, bytes.data() + 3, int(bytes.size() - 3), wide.data(),
                                        int(wide.size())));
        return wide;
    }();
    std::string utf16 = "\xFF\xFE";
    for (const wchar_t c : text) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    Append(journal, utf16);
    Append(journals / L"vide.log", "aucun bloc ici\r\n");
    const fs::path held = journals / L"tenu.log";
    Append(held, bytes);
    const fs::path huge = journals / L"enorme.log";
    {
        std::ofstream out(huge, std::ios::binary);
        out.seekp(700LL * 1024 * 1024 - 1);
        out.put('\n');
    }
    const TFileHolder holder(held, false);
    ASSERT_TRUE(holder.Holding());

    const TCleanerRun table = RunCleaner({L"/bilan:" + journals.wstring()});
    EXPECT_EQ(table.exitCode, 2u) << table.output.substr(0, 2000);
    EXPECT_NE(LineOfThisMachine(table.output).find(";3;0;3;0;;1;"), std::string::npos) << table.output;
    for (const wchar_t* named : {L"vide.log", L"tenu.log", L"enorme.log"}) {
        EXPECT_TRUE(Contains(table.output, named)) << Utf8(named) << "\n" << table.output;
    }
}

}  // namespace
}  // namespace consoletest
