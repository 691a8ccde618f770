// A key on the way to one the tool reads that libhivex cannot list is not a missing
// key: it is said, gives status 2, and a cleaning then erases no file, since the value
// launching it may lie below (status 3: the infected file remains).

#include "hostile_hive.h"
#include "infected_volume.h"

#include <functional>

namespace {

namespace fs = std::filesystem;

// Both strings lead to one file: kInfected from the volume's root, kLaunching as a Run value
// spells it. Changing one means changing the other.
const std::string kInfected = "Windows/Temp/w.exe";
const std::string kLaunching = "C:\\WINDOWS\\Temp\\w.exe";
const std::string kWindowsNt = "Microsoft\\Windows NT\\CurrentVersion";

TEST_F(RescueTest, AKeyOnTheWayToARunKeyThatCannotBeListedIsSaidAndNoFileIsErased) {
    struct Case {
        const char* name;
        std::vector<TPlannedKey> keys;  // besides SystemRoot
        // OverstateSubkeys throws unless exactly one key of the hive bears this name. Names are
        // compared over their whole length, so "Windows" does not also match "Windows NT". The
        // first case plans no 32-bit Run key, whose path would bring in a second "Windows".
        std::string damaged;            // the key that declares a subkey too many
        std::string line;               // the start of the report's line
    };
    const Case cases[] = {
        {"the key above the 64-bit Run key",
         {{kRunKey, {{"W", 1, RegistryString(kLaunching)}}}},
         "Windows",
         "Clé illisible sur le chemin de HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run : "
         "HKLM\\SOFTWARE\\Microsoft\\Windows (libhivex ne lit pas ses sous-clés ("},
        {"the 32-bit view's Wow6432Node",
         {{kRunKey, {{"Other", 1, RegistryString("C:\\Program Files\\tool.exe")}}},
          {kWowRunKey, {{"W", 1, RegistryString(kLaunching)}}}},
         "Wow6432Node",
         "Clé illisible sur le chemin de "
         "HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run "
         ": HKLM\\SOFTWARE\\Wow6432Node (libhivex ne lit pas ses sous-clés ("},
        {"the 32-bit view's key when the 64-bit view's value is found",
         {{kRunKey, {{"W", 1, RegistryString(kLaunching)}}},
          {kWowRunKey, {{"W", 1, RegistryString(kLaunching)}}}},
         "Wow6432Node",
         "Clé illisible sur le chemin de "
         "HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run "
         ": HKLM\\SOFTWARE\\Wow6432Node (libhivex ne lit pas ses sous-clés ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty volume, so the damaged hive of the case before cannot add
        // to the counts.
        fs::remove_all(root);
        const fs::path file = Plant(kInfected, kInfectedBytes);
        const fs::path hive = PlantHive(c.keys);
        OverstateSubkeys(hive, c.damaged);
        // Taken once the damage is done: the cleaning is compared with the damaged hive, not with
        // the one PlantHive wrote.
        const std::string before = FileBytes(hive);

        const TToolRun detection = Rescue({root.string()});
        EXPECT_EQ(detection.exitCode, 2) << detection.out << detection.err;
        EXPECT_TRUE(HasLineStarting(detection.out, c.line)) << detection.out;
        EXPECT_TRUE(HasLineStarting(detection.out, "Bilan : 1 fichier analysé, 1 fichier contaminé, "))
            << detection.out;
        // The leading comma and space and the closing full stop fix the count at exactly one: "11
        // clé" would not match.
        EXPECT_NE(detection.out.find(", 1 clé illisible."), std::string::npos) << detection.out;

        const TToolRun cleaning = Rescue({"--clean", root.string()});
        EXPECT_EQ(cleaning.exitCode, 3) << "the infected file remains\n" << cleaning.out << cleaning.err;
        EXPECT_TRUE(fs::exists(file));
        EXPECT_TRUE(FileBytes(hive) == before) << "the hive changed";
        EXPECT_TRUE(HasLine(cleaning.out, kNothingErasedForWhatWasNotRead)) << cleaning.out;
    }
}

TEST_F(RescueTest, AKeyOnTheWayToSystemRootThatCannotBeListedIsSaidAndNothingIsDone) {
    Plant(kInfected, kInfectedBytes);
    const fs::path hive = PlantHive({{kRunKey, {{"W", 1, RegistryString(kLaunching)}}}});
    // "Windows NT" lies on the way to SystemRoot but not to the Run key, so this damage keeps the
    // tool from learning where Windows is, before any Run value matters.
    OverstateSubkeys(hive, "Windows NT");
    const auto before = TreeState(root);
    // Both modes must stop alike, with the message on the error stream and nothing on the output.
    // One snapshot serves the two runs, since neither may change the tree.
    for (const bool clean : {false, true}) {
        SCOPED_TRACE(clean ? "--clean" : "detection");
        const TToolRun run = clean ? Rescue({"--clean", root.string()}) : Rescue({root.string()});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        // Start and end are checked apart because the text between the last parentheses, the
        // reason for the failure, is left free.
        EXPECT_TRUE(run.err.starts_with("scourwell-rescue : clé illisible sur le chemin de HKLM\\SOFTWARE\\" +
                                        kWindowsNt +
                                        " : HKLM\\SOFTWARE\\Microsoft\\Windows NT (libhivex ne lit "
                                        "pas ses sous-clés ("))
            << run.err;
        EXPECT_TRUE(run.err.ends_with(") : rien n'a été fait\n")) << run.err;
    }
    EXPECT_EQ(Differences(before, TreeState(root)), "");
}

}  // namespace
