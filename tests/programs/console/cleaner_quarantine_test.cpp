// What a cleaning keeps, and putting it back: ScourwellCmd.exe cleans the planted machine,
// lists the copies it kept and restores one, against the real files and registry under
// Wine. The quarantine is the machine's own, in the prefix's ProgramData.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "cleaner_fixture.h"
#include "removal_win.h"

namespace consoletest {
namespace {

namespace fs = std::filesystem;

// The wide string is copied into the fs::path before the shell's buffer is freed. When the known
// folder cannot be had, the result is an empty path.
fs::path QuarantineFolder() {
    PWSTR known = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, &known))) {
        return {};
    }
    const fs::path programData(known);
    CoTaskMemFree(known);
    return programData / "Brindlecove" / "Scourwell" / "Quarantaine";
}

// The identifier the cleaning's output gives the copy of the file at `path`: the line
// after the hit's outcome.
std::string CopyIdOf(const std::string& output, const std::wstring& path) {
    // The search is bounded by the next hit, so a file without a copy does not get the identifier
    // of the file after it. If the hit is absent, all three positions are npos and the result is
    // empty. For the last hit nextHit is npos, which no position exceeds, so its line is still
    // accepted. Starting at hit + 1 keeps the hit's own opening from counting as the next one.
    const std::size_t hit = output.find(HitLine(path));
    const std::string kept = Utf8(L"Copie gardée dans la quarantaine : ");
    const std::size_t at = hit == std::string::npos ? hit : output.find(kept, hit);
    const std::size_t nextHit = hit == std::string::npos ? hit : output.find("Virus ", hit + 1);
    if (at == std::string::npos || at > nextHit) {
        return {};
    }
    // substr gives fewer than 24 characters when the output ends early, which is why callers check
    // the size before they use the identifier.
    return output.substr(at + kept.size(), 24);
}

// RegGetValueW counts in bytes and guarantees the terminating null, so the buffer can be turned
// into a string without the returned size. A missing value, one of another type and one too long
// for the buffer all come back as nullopt.
std::optional<std::wstring> AutorunData(const wchar_t* name) {
    wchar_t data[1024];
    DWORD size = sizeof data;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kAutorunKey.c_str(), name, RRF_RT_REG_SZ, nullptr, data, &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::wstring(data);
}

// A failed query gives the zeroed time instead of an error, so the reference time has to be taken
// while the file exists.
FILETIME LastWrite(const fs::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

// Both halves must match exactly: a restore that rounded the time to a second would not pass.
bool SameTime(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// Each test starts and ends without a quarantine, since the folder belongs to the machine and
// copies left by another test would show up in the listing.
class CleanerQuarantineTest : public CleanerTest {
  protected:
    void SetUp() override {
        CleanerTest::SetUp();
        // Two levels up from Quarantaine is the Brindlecove folder under ProgramData, so the whole
        // tree goes, not just the copies.
        fs::remove_all(QuarantineFolder().parent_path().parent_path());
    }
    void TearDown() override { fs::remove_all(QuarantineFolder().parent_path().parent_path()); }
};

TEST_F(CleanerQuarantineTest, ACleaningKeepsCopiesThatAreListedAndPutBackWithTheirValue) {
    // Bytes, time and value are taken before the cleaning erases them; the end of the test
    // compares what was restored with these.
    const std::string bytes = FileBytes(system32File);
    const FILETIME written = LastWrite(system32File);
    const std::optional<std::wstring> value = AutorunData(L"ScourwellCmdSys");
    // Without this, a value missing both before and after would compare equal as two nullopts and
    // the last check would prove nothing.
    ASSERT_TRUE(value);

    const TCleanerRun cleaning = RunCleaner({L"/nettoyer", VouchedSignatures()});
    // Code 1 says infected files were found, even when all of them were erased.
    EXPECT_EQ(cleaning.exitCode, 1u) << cleaning.output;
    ASSERT_FALSE(fs::exists(system32File));
    ASSERT_FALSE(systemValue.Exists());
    const std::string id = CopyIdOf(cleaning.output, system32File);
    // The identifier becomes part of file names below, so the test stops here if it is not whole.
    ASSERT_EQ(id.size(), 24u) << cleaning.output;
    EXPECT_EQ(CopyIdOf(cleaning.output, tempFile).size(), 24u) << cleaning.output;
    // The copy cannot be taken for the worm: a detection of a folder holding it finds nothing.
    const fs::path copy = QuarantineFolder() / (id + ".donnees");
    // The stored form keeps the length but not the content, so the two checks together show a copy
    // that is complete yet changed.
    EXPECT_EQ(fs::file_size(copy), bytes.size());
    EXPECT_NE(FileBytes(copy), bytes);
    EXPECT_TRUE(fs::exists(QuarantineFolder() / (id + ".fiche")));
    // The copy is given an .exe name in a folder of its own, so finding nothing cannot be put down
    // to its extension.
    const fs::path holding = fs::path(temp) / "scourwell-copie";
    fs::create_directories(holding);
    fs::copy_file(copy, holding / "copie.exe");
    const TCleanerRun detection = RunCleaner({L"/dossier:" + holding.wstring(), VouchedSignatures()});
    fs::remove_all(holding);
    // Code 0 also relies on the cleaning above: the detection looks in the usual folders too, and
    // a planted file still there would give 1.
    EXPECT_EQ(detection.exitCode, 0u) << detection.output;

    const TCleanerRun listing = RunCleaner({L"/quarantaine"});
    EXPECT_EQ(listing.exitCode, 0u) << listing.output;
    EXPECT_TRUE(Contains(listing.output, std::wstring(id.begin(), id.end()))) << listing.output;
    EXPECT_TRUE(Contains(listing.output, system32File)) << listing.output;
    // The start-up value is listed with the file because the one copy carries both, and a single
    // restore puts both back.
    EXPECT_TRUE(Contains(listing.output, L"ScourwellCmdSys")) << listing.output;

    const TCleanerRun restore = RunCleaner({L"/restaurer:" + std::wstring(id.begin(), id.end())});
    EXPECT_EQ(restore.exitCode, 0u) << restore.output;
    EXPECT_TRUE(Contains(restore.output, L"Fichier remis en place : " + system32File)) << restore.output;
    EXPECT_EQ(FileBytes(system32File), bytes);
    EXPECT_TRUE(SameTime(LastWrite(system32File), written));
    EXPECT_EQ(AutorunData(L"ScourwellCmdSys"), value);
    // A successful restore uses up the copy: the data and its record both go.
    EXPECT_FALSE(fs::exists(QuarantineFolder() / (id + ".donnees")));
    EXPECT_FALSE(fs::exists(QuarantineFolder() / (id + ".fiche")));
}

TEST_F(CleanerQuarantineTest, ARestoreNeverReplacesWhatIsNowThereAndKeepsTheCopy) {
    const TCleanerRun cleaning = RunCleaner({L"/nettoyer", VouchedSignatures()});
    const std::string id = CopyIdOf(cleaning.output, system32File);
    ASSERT_EQ(id.size(), 24u) << cleaning.output;
    { std::ofstream(fs::path(system32File), std::ios::binary) << "a new file of the same name"; }
    // The same value name now holds other data, so both halves of the restore, file and value,
    // meet something already in place.
    runstest::TAutorunValue taken{L"ScourwellCmdSys", L"autre"};

    const TCleanerRun restore = RunCleaner({L"/restaurer:" + std::wstring(id.begin(), id.end())});

    EXPECT_EQ(restore.exitCode, 2u) << restore.output;
    EXPECT_TRUE(Contains(restore.output, L"Fichier non remis : " + system32File)) << restore.output;
    EXPECT_TRUE(Contains(restore.output, L"Valeur de démarrage non remise : ScourwellCmdSys"))
        << restore.output;
    EXPECT_EQ(FileBytes(system32File), "a new file of the same name");
    EXPECT_EQ(AutorunData(L"ScourwellCmdSys"), L"autre");
    // The refused copy stays whole, so it can still be restored once the place is free.
    EXPECT_TRUE(fs::exists(QuarantineFolder() / (id + ".donnees")));
    // The test wrote this file itself, after the cleaning had erased the planted one.
    fs::remove(system32File);
}

// A record cut short is read as a stranger's: named in the listing, never put back.
TEST_F(CleanerQuarantineTest, ARecordCutShortIsNamedAndNothingIsPutBackFromIt) {
    const TCleanerRun cleaning = RunCleaner({L"/nettoyer", VouchedSignatures()});
    const std::string id = CopyIdOf(cleaning.output, system32File);
    // The temporary file's copy is the control: its record is left whole and must still be listed.
    const std::string other = CopyIdOf(cleaning.output, tempFile);
    ASSERT_EQ(id.size(), 24u) << cleaning.output;
    const fs::path record = QuarantineFolder() / (id + ".fiche");
    // The tail alone is cut and the data file is untouched, so the refusal can come from nothing
    // but the record.
    fs::resize_file(record, fs::file_size(record) - 10);

    const TCleanerRun listing = RunCleaner({L"/quarantaine"});
    const TCleanerRun restore = RunCleaner({L"/restaurer:" + std::wstring(id.begin(), id.end())});

    // One refused record is enough for code 2, although the rest of the listing is still printed.
    EXPECT_EQ(listing.exitCode, 2u) << listing.output;
    EXPECT_TRUE(
        Contains(listing.output, std::wstring(id.begin(), id.end()) + L" : fiche refusée : coupée ou abîmée"))
        << listing.output;
    EXPECT_TRUE(Contains(listing.output, tempFile)) << "the other copy is listed all the same\n"
                                                    << listing.output;
    EXPECT_EQ(restore.exitCode, 2u) << restore.output;
    EXPECT_FALSE(fs::exists(system32File));
    EXPECT_TRUE(fs::exists(QuarantineFolder() / (id + ".donnees")));
    EXPECT_EQ(other.size(), 24u);
}

TEST_F(CleanerQuarantineTest, ACopyWrittenForAnalysisLeavesTheCopyAndTheRegistryAlone) {
    const std::string bytes = FileBytes(tempFile);
    const TCleanerRun cleaning = RunCleaner({L"/nettoyer", VouchedSignatures()});
    const std::string id = CopyIdOf(cleaning.output, tempFile);
    ASSERT_EQ(id.size(), 24u) << cleaning.output;
    // The folder is created beforehand, and /vers: sends the file there instead of to its original
    // place.
    const fs::path analysis = fs::path(temp) / "scourwell-analyse";
    fs::create_directories(analysis);

    const TCleanerRun written =
        RunCleaner({L"/restaurer:" + std::wstring(id.begin(), id.end()), L"/vers:" + analysis.wstring()});

    EXPECT_EQ(written.exitCode, 0u) << written.output;
    // The name is the identifier, an underscore and the original file name, and the bytes are the
    // original ones again, not the stored form.
    EXPECT_EQ(FileBytes(analysis / (id + "_scourwell-cmd-tmp.exe")), bytes);
    EXPECT_FALSE(fs::exists(tempFile));
    // Unlike a plain restore, writing for analysis does not use up the copy.
    EXPECT_TRUE(fs::exists(QuarantineFolder() / (id + ".donnees")));
    fs::remove_all(analysis);
}

TEST_F(CleanerQuarantineTest, WithoutCopiesTheFilesGoAndNothingIsKept) {
    const TCleanerRun run = RunCleaner({L"/nettoyer", L"/sans-copie", VouchedSignatures()});
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    EXPECT_TRUE(Contains(run.output, L"Nettoyage sans copie (/sans-copie)")) << run.output;
    EXPECT_FALSE(fs::exists(system32File));
    EXPECT_FALSE(Contains(run.output, L"Copie gardée"));
    // Absent or empty are both accepted. The order matters, since is_empty throws on a path that
    // does not exist.
    EXPECT_TRUE(!fs::exists(QuarantineFolder()) || fs::is_empty(QuarantineFolder()));
}

TEST_F(CleanerQuarantineTest, AQuarantineThatCannotBeUsedLeavesEveryFileAndValue) {
    // A plain file takes the name of the topmost folder, so no quarantine can be created beneath
    // it. SetUp has just removed that folder, which leaves the name free.
    const fs::path first = QuarantineFolder().parent_path().parent_path();
    { std::ofstream(first, std::ios::binary) << "not a folder"; }
    const TCleanerRun run = RunCleaner({L"/nettoyer", VouchedSignatures()});
    // Removed before the checks, so a failing one cannot leave it in the way of later tests.
    fs::remove(first);

    // Code 3 says infected files remain: with no place to keep copies, the cleaning gives up
    // erasing rather than erase without them.
    EXPECT_EQ(run.exitCode, 3u) << run.output;
    EXPECT_TRUE(Contains(run.output, L"Aucun fichier ne sera supprimé : la quarantaine ne peut pas"))
        << run.output;
    EXPECT_TRUE(fs::exists(system32File));
    EXPECT_TRUE(fs::exists(tempFile));
    EXPECT_TRUE(systemValue.Exists());
    // The three are the system32, temporary and other-profile files; the share's file is not
    // counted because no /dossier: was given.
    EXPECT_TRUE(Contains(run.output, L"Fichiers infectés restants : 3\r\n")) << run.output;
}

}  // namespace
}  // namespace consoletest
