// --clean: the infected files are erased and the values launching them removed from
// the hive, after a backup that is never overwritten; everything else stays.

#include "infected_volume.h"
#include "traced_run.h"

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// The backups beside the hive, in name order.
std::vector<fs::path> Backups(const fs::path& hive) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(hive.parent_path())) {
        const std::string name = entry.path().filename().string();
        // The prefix holds the hive's own name, so another hive's backups are not counted, and the
        // ".bak" ending leaves out the tool's ".scourwell-new" working files.
        if (name.starts_with(hive.filename().string() + ".scourwell-") && name.ends_with(".bak")) {
            found.push_back(entry.path());
        }
    }
    // A directory is listed in no particular order.
    std::sort(found.begin(), found.end());
    return found;
}

// hivexget's lines for a key, less those of the values named.
std::vector<std::string> ListingWithout(const std::string& listing, const std::vector<std::string>& removed) {
    std::vector<std::string> kept;
    for (const std::string& line : Lines(listing)) {
        const bool gone = std::any_of(removed.begin(), removed.end(), [&line](const std::string& name) {
            // The closing quote and the equals sign make the match exact: removing "W" does not
            // drop a value named "W2".
            return line.starts_with('"' + name + "\"=");
        });
        if (!gone) {
            kept.push_back(line);
        }
    }
    return kept;
}

TEST_F(RescueTest, CleaningErasesTheFilesAndRemovesTheValuesLaunchingThemAfterABackup) {
    const fs::path hive = PlantInfectedVolume(*this);
    ::chmod((root / "Windows/svchost.exe").c_str(), 0444);  // read-only for Linux; the erase goes on
    // Taken before the run, because the cleaning replaces these bytes and the backup is compared
    // with them.
    const std::string original = FileBytes(hive);
    const std::map<std::string, std::string> listings = {{kRunKey, HiveListing(hive, kRunKey).out},
                                                         {kWowRunKey, HiveListing(hive, kWowRunKey).out}};

    const TToolRun run = Rescue({"--clean", root.string()});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "");
    for (const TFileCase& file : FileCases()) {
        SCOPED_TRACE(file.name);
        // Checks both ways: a reported file must be gone, and one that is not reported must still
        // be there.
        EXPECT_EQ(fs::exists(root / file.relative), !file.reported);
        if (file.reported) {
            EXPECT_TRUE(HasLine(run.out, HitLine(root, file) + " ( fichier contaminé supprimé )")) << run.out;
        }
    }
    std::map<std::string, std::vector<std::string>> removed;
    for (const TValueCase& value : ValueCases()) {
        SCOPED_TRACE(value.name);
        // For a value that launches no infected file, the removal line must be absent.
        EXPECT_EQ(HasLine(run.out, ValueLine(value) + " ( clé autorun registry supprimée )"), value.launches);
        if (value.launches) {
            removed[value.key].push_back(value.valueName);
        }
    }
    for (const auto& [key, before] : listings) {
        SCOPED_TRACE(key);
        const TToolRun after = HiveListing(hive, key);
        EXPECT_EQ(after.exitCode, 0) << after.err;
        // Lines are compared in order, so a value lost, altered or moved by the rewriting of the
        // hive shows up as well as one left behind.
        EXPECT_EQ(Lines(after.out), ListingWithout(before, removed[key]));
    }
    // A key that the cleaning has no reason to touch must survive in the changed hive.
    EXPECT_EQ(HiveListing(hive, "Microsoft\\Windows NT\\CurrentVersion").out,
              "\"SystemRoot\"=\"C:\\\\WINDOWS\"\n");
    const std::vector<fs::path> backups = Backups(hive);
    // One run makes one backup, even though it removes values from two keys.
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(FileBytes(backups[0]) == original) << "the backup differs from the hive before the change";
    EXPECT_TRUE(HasLine(run.out, "Copie de la ruche avant modification : " + backups[0].string())) << run.out;
    // These totals are written out while the loops above follow the case tables, so a case added
    // to a table can require changing them.
    EXPECT_TRUE(
        HasLine(run.out,
                "Bilan : 10 fichiers analysés, 8 fichiers contaminés (8 supprimés), 12 clés autorun registry "
                "(12 supprimées)."))
        << run.out;
    for (const auto& entry : fs::directory_iterator(hive.parent_path())) {
        EXPECT_EQ(entry.path().filename().string().find(".scourwell-new"), std::string::npos) << entry.path();
    }

    // On a volume already cleaned nothing is found, the status is 0, and the unchanged hive gets
    // no second backup.
    const TToolRun again = Rescue({"--clean", root.string()});
    EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_EQ(Backups(hive).size(), 1u);
}

TEST_F(RescueTest, ASecondCleaningKeepsTheFirstBackupAndWritesItsOwn) {
    std::vector<std::string> hives;
    // The first cleaning erases the file and the value, so each round plants both again. The
    // value's name differs, which makes the two hives differ: a backup overwritten or copied twice
    // could not match both.
    for (const char* name : {"First", "Second"}) {
        Plant("Windows/Temp/w.exe", kInfectedBytes);
        hives.push_back(
            FileBytes(PlantHive({{kRunKey, {{name, 1, RegistryString("C:\\WINDOWS\\Temp\\w.exe")}}}})));
        const TToolRun run = Rescue({"--clean", root.string()});
        EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    }
    const auto backups = Backups(root / "Windows/System32/config/SOFTWARE");
    ASSERT_EQ(backups.size(), 2u);
    std::vector<std::string> kept = {FileBytes(backups[0]), FileBytes(backups[1])};
    // Backup names need not sort in the order of the runs, so both sides are sorted and compared
    // as sets.
    std::sort(kept.begin(), kept.end());
    std::sort(hives.begin(), hives.end());
    EXPECT_TRUE(kept == hives) << "each backup holds the hive before its own cleaning";
}

TEST_F(RescueTest, AFileThatCannotBeErasedIsSaidAndGivesStatus3) {
    PlantHive({{kRunKey, {{"Stuck", 1, RegistryString("C:\\WINDOWS\\stuck.exe")}}}});
    const fs::path stuck = Plant("Windows/stuck.exe", kInfectedBytes);
    // The immutable flag makes even root's erase fail, as a file held by the volume would.
    if (std::system(("chattr +i '" + stuck.string() + "' 2>/dev/null").c_str()) != 0) {
        // Setting the flag also takes privileges and the chattr program; lacking either skips the
        // test too.
        GTEST_SKIP() << "this file system has no immutable flag";
    }
    const TToolRun run = Rescue({"--clean", root.string()});
    // Taken off before the checks, since nothing could delete the planted file while it is set.
    std::system(("chattr -i '" + stuck.string() + "'").c_str());
    EXPECT_EQ(run.exitCode, 3) << "an infected file remains";
    EXPECT_TRUE(fs::exists(stuck));
    EXPECT_TRUE(HasLine(run.out, "Virus Blackmal.Test trouvé dans C:\\Windows\\stuck.exe (" + stuck.string() +
                                     ") ( impossible de supprimer le fichier : Operation not permitted )"))
        << run.out;
    // Its value goes all the same: it can no longer start what stays.
    EXPECT_NE(run.out.find("Stuck = C:\\WINDOWS\\stuck.exe ( clé autorun registry supprimée )"),
              std::string::npos);
}

TEST_F(RescueTest, ARunStoppedAtItsFirstEraseHasReportedEachFindingAndChangedTheHiveFirst) {
    const fs::path file = Plant("Windows/Temp/w.exe", kInfectedBytes);
    const fs::path hive = PlantHive({{kRunKey, {{"W", 1, RegistryString("C:\\WINDOWS\\Temp\\w.exe")}}}});
    const std::string valueLine = "Clé autorun registry trouvée dans HKLM\\SOFTWARE\\" +
                                  std::string(kRunKey) + " : W = C:\\WINDOWS\\Temp\\w.exe";

    const TToolRun run = RunKilledAtFirstErase(RESCUE_PATH, {"--signatures", signatures, "--clean", root},
                                               root.parent_path() / "scratch");

    // The helper stops the tool as it is about to erase; any other exit code means that the run
    // ended by itself without reaching an erase.
    EXPECT_EQ(run.exitCode, -1) << "the tool erased nothing: " << run.out;
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(
        HasLine(run.out, "Virus Blackmal.Test trouvé dans C:\\Windows\\Temp\\w.exe (" + file.string() + ")"))
        << run.out;
    // The finding is printed first, then printed again with its outcome. A killed process loses
    // what it still buffers, so both lines must have been written out before the erase began.
    EXPECT_TRUE(HasLine(run.out, valueLine)) << run.out;
    EXPECT_TRUE(HasLine(run.out, valueLine + " ( clé autorun registry supprimée )")) << run.out;
    // The value is already gone while the file remains: a run stopped here leaves an infected file
    // that this value no longer starts.
    EXPECT_EQ(HiveListing(hive, kRunKey).out, "");
}

TEST_F(RescueTest, CleaningRemovesWhatAStoppedRunLeftBesideTheHiveAndNothingElse) {
    Plant("Windows/Temp/w.exe", kInfectedBytes);
    const fs::path hive = PlantHive({{kRunKey, {{"W", 1, RegistryString("C:\\WINDOWS\\Temp\\w.exe")}}}});
    const fs::path config = hive.parent_path();
    // Only the first two names are the tool's own leftovers for this hive. The others resemble
    // them but have a different ending, a longer word or another hive's name, and must stay.
    for (const char* name :
         {"SOFTWARE.scourwell-new", "SOFTWARE.scourwell-new-2", "SOFTWARE.scourwell-new.txt",
          "SOFTWARE.scourwell-newer", "SYSTEM.scourwell-new"}) {
        Plant("Windows/System32/config/" + std::string(name), "regf, cut short");
    }
    fs::create_directory(config / "SOFTWARE.scourwell-new-3");  // not a file the tool writes

    const TToolRun run = Rescue({"--clean", root.string()});

    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(config)) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    const std::vector<fs::path> backups = Backups(hive);
    ASSERT_EQ(backups.size(), 1u);
    // The whole folder is compared, so this run's own working file must be gone too. The order is
    // by byte: '-' comes before '.', which comes before 'e', and the backup is expected ahead of
    // the "new" names.
    EXPECT_EQ(left, (std::vector<std::string>{"SOFTWARE", backups[0].filename().string(),
                                              "SOFTWARE.scourwell-new-3", "SOFTWARE.scourwell-new.txt",
                                              "SOFTWARE.scourwell-newer", "SYSTEM.scourwell-new"}));
}

}  // namespace
