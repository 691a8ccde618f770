// Which start-up values the rescue tool removes for an infected file: the cases every
// remover of the program is tested against, then what only an offline system shows:
// the two views of the Run key, short (8.3) folder names, a SystemRoot ending in a
// backslash.

#include "infected_volume.h"
#include "startup_rule_cases.h"

#include <algorithm>

namespace {

namespace fs = std::filesystem;

// The folder below the volume's root that Windows names `windows` ("C:\A\B\").
std::string Mounted(const std::string& windows) {
    std::string relative = windows.substr(3);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return relative;
}

// The names of the values hivexget lists for a key.
std::vector<std::string> ValueNames(const std::string& listing) {
    std::vector<std::string> names;
    for (const std::string& line : Lines(listing)) {
        names.push_back(line.substr(1, line.find("\"=") - 1));
    }
    return names;
}

TEST_F(RescueTest, TheSharedStartupCasesRemoveEveryValueLaunchingTheFile) {
    const fs::path volumes = root;
    int number = 0;
    for (const TStartupRuleCase& c : StartupRuleCases()) {
        SCOPED_TRACE(c.name);
        root = volumes / std::to_string(++number);
        Plant(Mounted(c.folder) + c.file, kInfectedBytes);
        TPlannedKey run{kRunKey, {}};
        std::vector<std::string> kept;
        for (const auto& [name, data] : c.values) {
            run.values.push_back({name, 1, RegistryString(data)});
            if (std::find(c.everyMatch.begin(), c.everyMatch.end(), name) == c.everyMatch.end()) {
                kept.push_back(name);
            }
        }
        const fs::path hive = PlantHive({run}, "WINDOWS/System32/config/SOFTWARE");

        const TToolRun cleaning = Rescue({"--clean", root.string()});

        EXPECT_EQ(cleaning.exitCode, 1) << cleaning.out << cleaning.err;
        EXPECT_EQ(ValueNames(HiveListing(hive, kRunKey).out), kept) << cleaning.out;
    }
}

TEST_F(RescueTest, ABareNameCountsForSysWow64InThe32BitViewOnly) {
    Plant("Windows/SysWOW64/w32.exe", kInfectedBytes);
    Plant("Windows/System32/s64.exe", kInfectedBytes);
    const fs::path hive = PlantHive(
        {{kRunKey, {{"Wow", 1, RegistryString("w32.exe")}, {"Native", 1, RegistryString("s64.exe /x")}}},
         {kWowRunKey, {{"Wow", 1, RegistryString("w32.exe /x")}, {"Native", 1, RegistryString("s64.exe")}}}});

    const TToolRun run = Rescue({"--clean", root.string()});

    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_EQ(ValueNames(HiveListing(hive, kRunKey).out), std::vector<std::string>{"Wow"});
    EXPECT_EQ(ValueNames(HiveListing(hive, kWowRunKey).out), std::vector<std::string>{"Native"});
}

TEST_F(RescueTest, ASystemRootEndingInABackslashIsNotDoubled) {
    Plant("WINNT/system32/w.exe", kInfectedBytes);
    PlantHive({{kRunKey, {{"W", 2, RegistryString("%SystemRoot%\\system32\\w.exe")}}}},
              "WINNT/system32/config/SOFTWARE", "C:\\WINNT\\");

    const TToolRun run = Rescue({root.string()});

    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(HasLine(run.out, "Clé autorun registry trouvée dans HKLM\\SOFTWARE\\" + std::string(kRunKey) +
                                     " : W = %SystemRoot%\\system32\\w.exe"))
        << run.out;
}

}  // namespace
