// ScourwellCmd.exe as a deployment tool runs it: planted files in the four folders, in
// another profile's temporary folder and in a share given with /dossier:, start-up
// values naming them; its output, exit code, journal and the files and values left.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "cleaner_fixture.h"

namespace consoletest {
namespace {

namespace fs = std::filesystem;
using runstest::Folder;

TEST_F(CleanerTest, DetectionListsEveryInfectedFileChangesNothingAndShowsNoWindow) {
    // The share is searched in addition to the usual folders, which makes four hits: system32,
    // temp, the share and the other profile.
    const TCleanerRun run = RunCleaner({L"/dossier:" + share, VouchedSignatures()});
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    for (const std::wstring& file : {system32File, tempFile, shareFile, profileFile}) {
        EXPECT_NE(run.output.find(HitLine(file)), std::string::npos) << Utf8(file) << "\n" << run.output;
        EXPECT_TRUE(fs::exists(file));
    }
    EXPECT_FALSE(Contains(run.output, cleanFile));
    EXPECT_TRUE(Contains(run.output, L"Fichiers infectés trouvés : 4\r\n"));
    // The match stops at the parenthesis, so the wording that explains the code may change without
    // breaking the test.
    EXPECT_TRUE(Contains(run.output, L"Code de sortie : 1 ("));
    EXPECT_TRUE(systemValue.Exists());
    EXPECT_TRUE(profileValue.Exists());
    EXPECT_FALSE(run.showedAWindow);
}

TEST_F(CleanerTest, CleaningErasesEveryFileAndTheValuesButNoneForTheShare) {
    // Options are written here with - and --, and with = before the folder, to show that these
    // forms do the same as /nettoyer and /dossier:.
    const TCleanerRun run = RunCleaner({L"-nettoyer", L"--dossier=" + share, VouchedSignatures()});
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    for (const std::wstring& file : {system32File, tempFile, shareFile, profileFile}) {
        EXPECT_FALSE(fs::exists(file)) << Utf8(file);
    }
    EXPECT_TRUE(fs::exists(cleanFile));
    EXPECT_FALSE(systemValue.Exists());
    EXPECT_FALSE(profileValue.Exists());
    // The outcome must follow its hit line directly, so one file's outcome cannot be taken for
    // another's. This file had a start-up value, so the text names both removals.
    EXPECT_NE(run.output.find(HitLine(system32File) +
                              Utf8(L"( fichier contaminé supprimé - clé autorun registry supprimée) \r\n")),
              std::string::npos)
        << run.output;
    // No start-up value names the share's file, so its outcome speaks of the file alone.
    EXPECT_NE(run.output.find(HitLine(shareFile) + Utf8(L"( fichier contaminé supprimé  )\r\n")),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(Contains(run.output, L"Fichiers infectés supprimés : 4\r\n"));
    // Two values for four files: the ones naming the system32 file and the other profile's file.
    EXPECT_TRUE(Contains(run.output, L"Valeurs de démarrage supprimées : 2\r\n"));
    EXPECT_TRUE(Contains(run.output, L"Fichiers infectés restants : 0\r\n"));
    EXPECT_FALSE(run.showedAWindow);
}

TEST_F(CleanerTest, AFileThatCannotBeErasedRemainsAndIsCounted) {
    // The read-only attribute makes Windows refuse the deletion, which gives a file that is found
    // but cannot be erased.
    const std::wstring kept =
        planted.Plant(Folder::Temp, L"scourwell-cmd-lecture.exe", true, FILE_ATTRIBUTE_READONLY);
    const TCleanerRun run = RunCleaner({L"/nettoyer", VouchedSignatures()});
    EXPECT_EQ(run.exitCode, 3u) << run.output;
    EXPECT_TRUE(fs::exists(kept));
    // One failure does not stop the cleaning: the other files are still erased, and just the
    // read-only one is counted as remaining.
    EXPECT_FALSE(fs::exists(tempFile));
    EXPECT_TRUE(Contains(run.output, L"Fichiers infectés restants : 1\r\n")) << run.output;
}

TEST_F(CleanerTest, WithoutSignaturesItSaysItCouldNotCheckAndTouchesNothing) {
    // With no sf.dat there is nothing to vouch for, so the run below is given /nettoyer alone.
    fs::remove(runstest::SignatureFileBesideProgram());
    const TCleanerRun run = RunCleaner({L"/nettoyer"});
    // Code 2 says the check could not be made; 0 would wrongly report a machine where nothing was
    // found.
    EXPECT_EQ(run.exitCode, 2u) << run.output;
    EXPECT_TRUE(Contains(run.output, L"Nettoyage impossible.\r\nLe fichier de signatures sf.dat est absent"));
    EXPECT_TRUE(fs::exists(system32File));
    EXPECT_TRUE(systemValue.Exists());
}

TEST_F(CleanerTest, AJournalThatCannotBeWrittenIsSaidAndAddsEight) {
    // Neither folder above pc.log exists, so the journal cannot be opened; the code expected below
    // also shows that the cleaner does not create them.
    const TCleanerRun run =
        RunCleaner({L"/journal:" + temp + L"scourwell-absent\\journaux\\pc.log", VouchedSignatures()});
    // The 8 is added to the run's own code instead of replacing it: 1 for the files found plus 8
    // gives 9, and the reader can still tell both facts apart.
    EXPECT_EQ(run.exitCode, 1u + 8u) << run.output;
    EXPECT_TRUE(Contains(run.output, L"Journal non écrit : ")) << run.output;
}

TEST_F(CleanerTest, JournalsOfTwoRunsMakeOneLineOfTheTable) {
    const fs::path journals = fs::path(temp) / L"scourwell-journaux";
    fs::create_directories(journals);
    const std::wstring journal = (journals / L"pc.log").wstring();
    // The detection comes first because it leaves the files in place, so the cleaning after it
    // still has three to find and the two runs give different figures.
    EXPECT_EQ(RunCleaner({L"/journal:" + journal, VouchedSignatures()}).exitCode, 1u);
    EXPECT_EQ(RunCleaner({L"/nettoyer", VouchedSignatures(), L"/journal:" + journal}).exitCode, 1u);
    std::ifstream in(fs::path(journal), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // Windows does not delete a file that is still open this way, so the stream is closed before
    // remove_all takes the folder.
    in.close();
    // rfind with position 0 can match at the very start and nowhere else, so this is a starts-with
    // test. The search below begins at 3, past the three bytes of the mark.
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u) << "Notepad reads the accents";
    EXPECT_EQ(text.find("\xEF\xBB\xBF", 3), std::string::npos) << "one mark, at the start";
    EXPECT_TRUE(Contains(text, L"Mode : détection\r\n"));
    EXPECT_TRUE(Contains(text, L"Mode : nettoyage\r\n"));
    EXPECT_NE(text.find(HitLine(tempFile)), std::string::npos);

    const TCleanerRun table = RunCleaner({L"/bilan:" + journals.wstring()});
    fs::remove_all(journals);
    EXPECT_EQ(table.exitCode, 0u) << table.output;
    // UTF-8 with its mark and ";" between fields, as a French spreadsheet opens it.
    const std::string header =
        "\xEF\xBB\xBF" +
        Utf8(
            L"machine;date;trouvés;supprimés;restants;non lus;documents détruits;code;journal;remarques\r\n");
    // Fatal on purpose: the line below cuts the header off by its length, which means something
    // only if the header is there.
    ASSERT_EQ(table.output.rfind(header, 0), 0u) << table.output;
    const std::string line = table.output.substr(header.size());
    // The cleaning, the later of the two runs: 3 found (system32, temp, the other
    // profile) and erased, none left.
    EXPECT_EQ(line.rfind(Utf8(MachineName()) + ";", 0), 0u) << line;
    // Read against the header: 3 found, 3 erased, 0 remaining, 0 unread, no figure for destroyed
    // documents, code 1, then the journal's name. The earlier detection would have given 3;0;3
    // instead.
    EXPECT_NE(line.find(";3;3;0;0;;1;pc.log;"), std::string::npos) << line;
    // The first line break is also the last character, so a second row for the same machine would
    // fail here.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one machine, one line";
}

// Two machines writing to one journal at the same moment: each block is whole.
TEST_F(CleanerTest, TwoRunsWritingOneJournalAtOnceEachLeaveAWholeBlock) {
    const fs::path journals = fs::path(temp) / L"scourwell-journal-commun";
    fs::create_directories(journals);
    const std::wstring journal = (journals / L"commun.log").wstring();
    TCleanerRun first, second;
    // The thread writes its result into second by reference, so nothing may read second before
    // join returns.
    std::thread other([&] { second = RunCleaner({L"/journal:" + journal, VouchedSignatures()}); });
    first = RunCleaner({L"/journal:" + journal, VouchedSignatures()});
    other.join();
    const TCleanerRun table = RunCleaner({L"/bilan:" + journals.wstring()});
    std::ifstream in(fs::path(journal), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    in.close();
    fs::remove_all(journals);
    // A plain 1, without the 8 added for an unwritten journal, shows that each run got its block
    // into the shared file.
    EXPECT_EQ(first.exitCode, 1u) << first.output;
    EXPECT_EQ(second.exitCode, 1u) << second.output;
    size_t blocks = 0;
    for (size_t at = text.find("===== Brindlecove Scourwell =====\r\n"); at != std::string::npos;
         at = text.find("===== Brindlecove Scourwell =====\r\n", at + 1)) {
        ++blocks;
        // Each block runs to its end before the next one starts.
        const size_t end = text.find("===== fin =====\r\n", at);
        // If two blocks were interleaved as start, start, end, end, the first block's end would
        // lie after the second start and fail this comparison. The last block has no next start,
        // hence the npos case.
        const size_t next = text.find("===== Brindlecove Scourwell =====", at + 1);
        EXPECT_NE(end, std::string::npos);
        EXPECT_TRUE(next == std::string::npos || end < next) << text;
    }
    // The loop checks the blocks it finds, so the count is what catches a block that was lost or
    // overwritten.
    EXPECT_EQ(blocks, 2u) << text;
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
    // Both runs may find the journal new, yet just one of them may write the mark.
    EXPECT_EQ(text.find("\xEF\xBB\xBF", 3), std::string::npos) << "one mark, at the start";
}

// The group-policy start-up script as shipped, run by the system's command interpreter
// with a folder standing for each share: the machine is cleaned and its journal, named
// after it, lands on the journals' share, where /bilan: reads it.
TEST_F(CleanerTest, TheStartUpScriptCleansFromTheShareAndLeavesItsJournalThere) {
    const fs::path server = fs::path(temp) / L"scourwell-serveur";
    const fs::path programs = server / L"scourwell$";
    const fs::path journals = server / L"journaux$";
    fs::create_directories(programs);
    fs::create_directories(journals);
    // The program and sf.dat sit side by side as they would on the share, under the names the
    // cleaner is deployed with.
    fs::copy_file(CleanerPath(), programs / L"ScourwellCmd.exe");
    fs::copy_file(runstest::SignatureFileBesideProgram(), programs / L"sf.dat");
    const fs::path script = CleanerPath().parent_path() / L"demarrage-scourwell.cmd";
    // The tests' own sf.dat, vouched for by its SHA-256 as the script's third argument.
    const unsigned code =
        RunCommandInterpreter(L"\"\"" + script.wstring() + L"\" \"" + programs.wstring() + L"\" \"" +
                                  journals.wstring() + L"\" " + FileSha256(programs / L"sf.dat") + L"\"",
                              server);
    // Noted now because the folder is deleted before the checks; the table also has to be made
    // while the journal is still there.
    const bool journalWritten = fs::exists(journals / (MachineName() + L".log"));
    const TCleanerRun table = RunCleaner({L"/bilan:" + journals.wstring()});
    fs::remove_all(server);
    // The script hands on the cleaner's own exit code, so a deployment tool sees the same 1 as
    // from a direct run.
    EXPECT_EQ(code, 1u);
    EXPECT_FALSE(fs::exists(system32File));
    EXPECT_FALSE(systemValue.Exists());
    EXPECT_TRUE(journalWritten);
    EXPECT_NE(table.output.find(Utf8(MachineName()) + ";"), std::string::npos) << table.output;
    // The row ends right after the journal's name and an empty remarks field, so any remark about
    // this journal would break the match.
    EXPECT_NE(table.output.find(";3;3;0;0;;1;" + Utf8(MachineName()) + ".log;\r\n"), std::string::npos)
        << table.output;
}

}  // namespace
}  // namespace consoletest
