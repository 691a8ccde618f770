// Two cleanings of one volume at once: the second says that another is in progress
// and changes nothing; the first ends as if alone.

#include "infected_volume.h"
#include "open_gate.h"

#include <thread>

namespace {

namespace fs = std::filesystem;

const std::string kLaunching = "C:\\WINDOWS\\System32\\w.exe";

TEST_F(RescueTest, ASecondCleaningWhileOneIsInProgressChangesNothing) {
    const fs::path infected = Plant("Windows/System32/w.exe", kInfectedBytes);
    const fs::path later = Plant("Windows/Temp/later.log", "a log");
    const fs::path hive = PlantHive({{kRunKey, {{"W", 1, RegistryString(kLaunching)}}}});
    const fs::path firstScratch = root.parent_path() / "first";
    const fs::path secondScratch = root.parent_path() / "second";
    fs::create_directories(firstScratch);
    fs::create_directories(secondScratch);
    const std::vector<fs::path> clean = {"--signatures", signatures, "--clean", root};

    TToolRun second;
    TTreeState whileHeld;
    TTreeState afterSecond;
    TToolRun first;
    {
        // The first run is held while it scans Windows\Temp; the second runs whole meanwhile.
        const TOpenGate gate(later, [&] {
            whileHeld = TreeState(root);
            second = RunProgram(RESCUE_PATH, clean, secondScratch);
            afterSecond = TreeState(root);
        });
        if (!gate.Ready()) {
            GTEST_SKIP() << "no fanotify permission events here";
        }
        first = RunProgram(RESCUE_PATH, clean, firstScratch);
        ASSERT_TRUE(gate.Opened()) << first.out;
    }

    EXPECT_EQ(second.exitCode, 2) << second.out << second.err;
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, "scourwell-rescue : un autre nettoyage de ce volume est en cours (le dossier " +
                              hive.parent_path().string() + " est verrouillé) : rien n'a été fait\n");
    EXPECT_EQ(Differences(whileHeld, afterSecond), "");
    EXPECT_EQ(first.exitCode, 1) << first.out << first.err;
    EXPECT_FALSE(fs::exists(infected));
    EXPECT_EQ(HiveListing(hive, kRunKey).out, "");
}

// A cleaning that read the hive while another one changed it would write its stale
// copy back: it takes the lock before it reads. Here the second run is held at its
// read of the hive while the first runs whole; an infected file planted meanwhile has
// the second change the hive after the first.
TEST_F(RescueTest, ACleaningReadsTheHiveOnlyOnceItHoldsTheLock) {
    const fs::path first = Plant("Windows/System32/w1.exe", kInfectedBytes);
    const fs::path hive = PlantHive({{kRunKey,
                                      {{"W1", 1, RegistryString("C:\\WINDOWS\\System32\\w1.exe")},
                                       {"W2", 1, RegistryString("C:\\WINDOWS\\System32\\w2.exe")}}}});
    const fs::path heldScratch = root.parent_path() / "held";
    const fs::path wholeScratch = root.parent_path() / "whole";
    fs::create_directories(heldScratch);
    fs::create_directories(wholeScratch);
    const std::vector<fs::path> clean = {"--signatures", signatures, "--clean", root};

    TToolRun whole;
    TToolRun held;
    {
        const TOpenGate gate(hive, [&] {
            whole = RunProgram(RESCUE_PATH, clean, wholeScratch);
            Plant("Windows/System32/w2.exe", kInfectedBytes);
        });
        if (!gate.Ready()) {
            GTEST_SKIP() << "no fanotify permission events here";
        }
        held = RunProgram(RESCUE_PATH, clean, heldScratch);
        ASSERT_TRUE(gate.Opened()) << held.out << held.err;
    }

    // The held run holds the lock: the other one is refused and changes nothing.
    EXPECT_EQ(whole.exitCode, 2) << whole.out << whole.err;
    EXPECT_NE(whole.err.find("un autre nettoyage de ce volume est en cours"), std::string::npos) << whole.err;
    EXPECT_EQ(held.exitCode, 1) << held.out << held.err;
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(root / "Windows/System32/w2.exe"));
    EXPECT_EQ(HiveListing(hive, kRunKey).out, "") << held.out;
}

}  // namespace
