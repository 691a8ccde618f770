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

}  // namespace
