// What the tool cannot read is said, counted and gives status 2, never passed over:
// start-up values libhivex cannot read, and files and folders the tool may not open.

#include "hostile_hive.h"
#include "infected_volume.h"

#include <sys/stat.h>

#include <functional>

namespace {

namespace fs = std::filesystem;

const std::string kLaunching = "C:\\WINDOWS\\Temp\\w.exe";

TEST_F(RescueTest, AStartupValueLibhivexCannotReadIsReportedAndGivesStatus2) {
    // One way of making a start-up value unreadable, and the end of the line that must report it.
    struct Case {
        const char* name;
        std::function<void(const fs::path& hive)> plant;  // the Run key's values, after SystemRoot
        std::string line;                                 // after "... dans HKLM\SOFTWARE\<Run> : "
    };
    // Writes the whole hive, with the SystemRoot value beside the Run key under test.
    const auto write = [](const fs::path& hive, std::vector<TPlannedValue> values) {
        WriteHive(hive, {{"Microsoft\\Windows NT\\CurrentVersion",
                          {{"SystemRoot", 1, RegistryString("C:\\WINDOWS")}}},
                         {kRunKey, std::move(values)}});
    };
    const Case cases[] = {
        {"an unpaired surrogate after a matching path",
         [&](const fs::path& hive) {
             // The last two bytes, the UTF-16 NUL, are taken off, the lone surrogate D800 is
             // added, then the NUL is put back: the text is the infected file's path plus one unit
             // that cannot be converted.
             const std::string path = RegistryString(kLaunching);  // with its closing NUL
             // The length is given because the first byte is a NUL, at which the text would
             // otherwise end.
             const std::string lone = std::string("\x00\xD8", 2);  // Windows still launches it
             write(hive, {{"S", 1, path.substr(0, path.size() - 2) + lone + std::string(2, '\0')}});
         },
         "S (son texte ne se lit pas)"},
        {"a name that does not decode",
         [&](const fs::path& hive) {
             // C4 80 is U+0100, the first character past Latin-1. With the x it is stored as the
             // bytes 00 01 78 00, the very ones handed to BreakValueName below.
             write(hive, {{"\xC4\x80x", 1, RegistryString(kLaunching)}});  // stored in UTF-16
             BreakValueName(hive, std::string("\x00\x01x\x00", 4));
         },
         "(une valeur dont le nom ne se lit pas)"},
        {"more values than libhivex reads",
         [&](const fs::path& hive) {
             // v0 to v110000, small values of no interest that serve only to pass the limit on
             // their number.
             std::vector<TPlannedValue> values(110001, {"", 4, std::string(4, '\0')});
             for (std::size_t i = 0; i < values.size(); ++i) {
                 values[i].name.append("v").append(std::to_string(i));
             }
             // The value that launches the infected file comes after all the others: a tool that
             // dropped the list silently would miss it.
             values.push_back({"W", 1, RegistryString(kLaunching)});
             write(hive, values);
         },
         "(libhivex ne lit pas ses valeurs (Numerical result out of range))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty volume, so that neither the hive nor the counts carry
        // over from the one before.
        fs::remove_all(root);
        Plant("Windows/Temp/w.exe", kInfectedBytes);
        const fs::path hive = root / "Windows/System32/config/SOFTWARE";
        fs::create_directories(hive.parent_path());
        c.plant(hive);

        const TToolRun run = Rescue({root.string()});

        // The infected file is found as well, yet the status is 2: what could not be read prevails
        // over what was found.
        EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
        EXPECT_TRUE(HasLine(run.out, "Valeur autorun illisible dans HKLM\\SOFTWARE\\" + std::string(kRunKey) +
                                         " : " + c.line))
            << run.out;
        // The unreadable value is counted apart, not among the start-up keys, even where its data
        // does name the infected file. The hive itself is not counted as an analysed file.
        EXPECT_TRUE(
            HasLine(run.out,
                    "Bilan : 1 fichier analysé, 1 fichier contaminé, 0 clé autorun registry, 1 valeur "
                    "autorun illisible."))
            << run.out;
    }
}

TEST_F(RescueTest, AFileOrFolderThatCannotBeReadGivesStatus2AndIsNotCountedAsAnalysed) {
    struct Case {
        const char* name;
        std::string locked;  // made unreadable to the user the tool runs as
        // The start of the expected line; the path on the host and the closing bracket are added
        // at the check.
        std::string line;
    };
    const Case cases[] = {
        {"a file", "Windows/System32/locked.dll", "Fichier illisible : C:\\Windows\\System32\\locked.dll ("},
        {"a folder", "Windows/Temp", "Dossier illisible : C:\\Windows\\Temp\\ ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        PlantHive({});
        Plant("Windows/System32/w.exe", kInfectedBytes);
        Plant("Windows/Temp/setup.log", "a log");
        Plant("Windows/System32/locked.dll", "MZ a library");
        ::chmod((root / c.locked).c_str(), 0);
        // Root reads every file: the tool runs as nobody, as it would for a user
        // whose mount leaves some files to their owner.
        const TToolRun run = RunProgram(SETPRIV_PATH,
                                        {"--reuid=65534", "--regid=65534", "--clear-groups", RESCUE_PATH,
                                         "--signatures", signatures, root},
                                        root.parent_path() / "scratch");

        EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
        EXPECT_TRUE(HasLine(run.out, c.line + (root / c.locked).string() + ")")) << run.out;
        // Two files in both cases, out of three planted beside the hive. With locked.dll
        // unreadable, w.exe and setup.log remain; with Temp closed, setup.log is out of reach and
        // w.exe and locked.dll remain. The infected file is still found each time: one unreadable
        // entry does not end the scan.
        EXPECT_NE(run.out.find("Bilan : 2 fichiers analysés, 1 fichier contaminé"), std::string::npos)
            << run.out;
    }
}

}  // namespace
