// A cleaning erases only the file it scanned: a file put in its place after the scan
// is left, and said not erased.

#include "infected_volume.h"
#include "open_gate.h"

#include <fstream>

namespace {

namespace fs = std::filesystem;

const std::string kInfected = "Windows/System32/w.exe";
// The same file as the hive spells it: the folder's case differs from the planted one, as Windows
// ignores case.
const std::string kLaunching = "C:\\WINDOWS\\System32\\w.exe";

TEST_F(RescueTest, AFilePutInPlaceOfTheInfectedOneAfterItsScanIsNotErased) {
    const fs::path infected = Plant(kInfected, kInfectedBytes);
    // Planted in the same volume because rename cannot cross file systems.
    const fs::path clean = Plant("clean.exe", "MZ a clean program");
    // Scanned after System32: the gate holds the run there, the scan of w.exe done.
    const fs::path later = Plant("Windows/Temp/later.log", "a log");
    PlantHive({{kRunKey, {{"W", 1, RegistryString(kLaunching)}}}});

    // The rename replaces the entry in one step: the path now leads to another file, with its own
    // inode, and is at no time missing.
    const TOpenGate gate(later, [&] { fs::rename(clean, infected); });
    if (!gate.Ready()) {
        GTEST_SKIP() << "no fanotify permission events here";
    }
    const TToolRun cleaning = Rescue({"--clean", root.string()});

    // Without this, a run that never reached the gate would have met no swapped file, and the
    // checks below would prove nothing.
    ASSERT_TRUE(gate.Opened()) << cleaning.out;
    EXPECT_EQ(cleaning.exitCode, 3) << "not erased: counted as remaining\n" << cleaning.out << cleaning.err;
    EXPECT_EQ(FileBytes(infected), "MZ a clean program");
    EXPECT_TRUE(HasLine(cleaning.out, "Virus Blackmal.Test trouvé dans C:\\Windows\\System32\\w.exe (" +
                                          infected.string() +
                                          ") ( impossible de supprimer le fichier : ce n'est plus le fichier "
                                          "analysé, il a été remplacé ou modifié depuis )"))
        << cleaning.out;
}

// Here the file keeps its path and its inode, and only its content, size and times change:
// comparing the inode alone would not notice it.
TEST_F(RescueTest, AnInfectedFileChangedAfterItsScanIsNotErased) {
    const fs::path infected = Plant(kInfected, kInfectedBytes);
    const fs::path later = Plant("Windows/Temp/later.log", "a log");
    PlantHive({{kRunKey, {{"W", 1, RegistryString(kLaunching)}}}});

    // The temporary stream is closed at the end of the statement, so the added bytes are in the
    // file before the callback returns.
    const TOpenGate gate(later, [&] { std::ofstream(infected, std::ios::app) << "more"; });
    if (!gate.Ready()) {
        GTEST_SKIP() << "no fanotify permission events here";
    }
    const TToolRun cleaning = Rescue({"--clean", root.string()});

    ASSERT_TRUE(gate.Opened()) << cleaning.out;
    EXPECT_EQ(cleaning.exitCode, 3) << "not erased: counted as remaining\n" << cleaning.out << cleaning.err;
    // The file must be whole, with the four added bytes: neither erased nor cut back to what was
    // scanned.
    EXPECT_EQ(FileBytes(infected), kInfectedBytes + "more");
}

}  // namespace
