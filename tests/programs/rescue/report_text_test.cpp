// The report names every file one way only: two names never print alike, nothing in a
// name can turn the line around on the screen, and the cleaning command it suggests
// gives the shell the volume's own name when pasted.

#include "infected_volume.h"

#include <sstream>

namespace {

namespace fs = std::filesystem;

using namespace std::string_literals;

TEST_F(RescueTest, EachNamePrintsOneWayOnly) {
    struct Case {
        const char* name;
        std::string file;     // in Windows/Temp, infected
        std::string printed;  // as the report names it, in both spellings
    };
    const Case cases[] = {
        {"a control character", "a\x01.exe", "a\\x01.exe"},
        {"a backslash before x, as a control character prints", "a\\x01.exe", "a\\\\x01.exe"},
        {"a backslash before u", "b\\u202E.exe", "b\\\\u202E.exe"},
        {"a backslash before a backslash", "c\\\\.exe", "c\\\\\\.exe"},
        {"a backslash before a control character", "d\\\x01.exe", "d\\\\\\x01.exe"},
        {"a backslash before any other letter", "e\\n.exe", "e\\n.exe"},
        {"a right-to-left override", "a\u202Eexe.txt", "a\\u202Eexe.txt"},
        {"a left-to-right mark and an isolate", "f\u200E\u2066.exe", "f\\u200E\\u2066.exe"},
        {"a line separator", "g\u2028h.exe", "g\\u2028h.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        PlantHive({});
        Plant("Windows/Temp/" + c.file, kInfectedBytes);

        const TToolRun run = Rescue({root.string()});

        EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
        EXPECT_TRUE(HasLine(run.out, "Virus Blackmal.Test trouvé dans C:\\Windows\\Temp\\" + c.printed +
                                         " (" + root.string() + "/Windows/Temp/" + c.printed + ")"))
            << run.out;
    }
}

// The words a POSIX shell makes of `command`, one per line.
std::vector<std::string> ShellWords(const std::string& command, const fs::path& scratch) {
    const TToolRun words = RunProgram("/bin/bash", {"-c", "printf '%s\\n' " + command}, scratch);
    return Lines(words.out);
}

TEST_F(RescueTest, TheSuggestedCleaningCommandGivesTheShellTheVolumesName) {
    struct Case {
        const char* name;
        std::string volume;  // as given to the tool, in the folder that holds the test's volume
        bool dashes;         // "--" must come before it
    };
    const Case cases[] = {
        {"a control character", "vol\x01ume", false},
        {"a right-to-left override", "vol\u202Eume", false},
        {"a quote, a backslash and a blank", "it's a\\vol", false},
        {"a name that starts with a dash", "-vol", true},
    };
    const fs::path scratch = root.parent_path() / "scratch";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        PlantHive({});
        Plant("Windows/Temp/w.exe", kInfectedBytes);
        const fs::path volume = root.parent_path() / c.volume;
        fs::rename(root, volume);
        // Run from the folder that holds it, with the name as given: "-vol" stays relative.
        const TToolRun run = RunProgram("/bin/bash",
                                        {"-c", "cd \"$0\" && exec \"$1\" --signatures \"$2\" -- \"$3\"",
                                         root.parent_path(), RESCUE_PATH, signatures, c.volume},
                                        scratch);
        fs::rename(volume, root);

        EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
        std::string command;
        for (const std::string& line : Lines(run.out)) {
            if (line.starts_with("Nettoyage : ")) {
                command = line.substr(std::string("Nettoyage : ").size());
            }
        }
        std::vector<std::string> expected = {"scourwell-rescue", "--clean"};
        if (c.dashes) {
            expected.push_back("--");
        }
        expected.push_back(c.volume);
        EXPECT_EQ(ShellWords(command, scratch), expected) << command;
        EXPECT_EQ(command.find_first_of("\x01\x1B"), std::string::npos) << command;
        EXPECT_EQ(command.find("\u202E"), std::string::npos) << command;
    }
}

}  // namespace
