// What the tool refuses, before it changes anything: a wrong command line, a folder that
// is not a Windows volume, a missing or damaged hive, a hive that names another Windows
// folder, a hive Windows did not close, and a volume mounted read-only.

#include "infected_volume.h"

#include "cleaner_exit.h"

#include <unistd.h>

#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;

// Replaces the hive's bytes from `at` on with `bytes` (or cuts it there when empty).
void Damage(const fs::path& hive, std::size_t at, const std::string& bytes) {
    std::string content = FileBytes(hive);
    // Overwriting keeps the length: "XXXX" at 0x1FC replaces bytes 508 to 511 and the old tail
    // resumes at 512. With empty `bytes` the tail is dropped, so `at` 6000 leaves 6000 bytes.
    // substr throws std::out_of_range for a start past the end, so the hive must hold at least
    // `at` plus the size of `bytes`.
    content = content.substr(0, at) + bytes + (bytes.empty() ? "" : content.substr(at + bytes.size()));
    std::ofstream(hive, std::ios::binary | std::ios::trunc)
        .write(content.data(), static_cast<std::streamsize>(content.size()));
}

TEST_F(RescueTest, WhatCannotBeCleanedIsRefusedWithNothingChanged) {
    struct Case {
        const char* name;
        // Takes the fixture as an argument because the table is filled before the loop: nothing is
        // planted until the loop has emptied the root for that case.
        std::function<void(RescueTest&)> plant;
        std::string message;
    };
    const Case cases[] = {
        {"an empty folder", [](RescueTest&) {}, "n'est pas un volume système Windows"},
        {"no hive",
         [](RescueTest& test) {
             // The config folder exists here with another hive in it, so the run gets past the
             // empty folder's message and stops at the absent SOFTWARE.
             test.Plant("Windows/System32/config/SYSTEM", "regf");
             test.Plant("Windows/System32/Update.exe", kInfectedBytes);
         },
         "la ruche du registre SOFTWARE manque dans "},
        {"a cut hive", [](RescueTest& test) { Damage(PlantInfectedVolume(test), 6000, ""); },
         "est illisible ou endommagée"},
        {"a wrong checksum", [](RescueTest& test) { Damage(PlantInfectedVolume(test), 0x1FC, "XXXX"); },
         "est illisible ou endommagée"},
        {"a text file for a hive",
         [](RescueTest& test) {
             PlantInfectedVolume(test);
             // Plant truncates what it opens, so this text replaces the whole hive that
             // PlantInfectedVolume just wrote.
             test.Plant("Windows/System32/config/SOFTWARE", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n");
         },
         "est illisible ou endommagée"},
        {"a hive naming another folder",
         [](RescueTest& test) {
             // Only the hive's location changes: PlantHive still writes its default SystemRoot,
             // C:\WINDOWS, which disagrees with the WinOld folder holding the hive.
             test.PlantHive({}, "WinOld/System32/config/SOFTWARE");
             test.Plant("WinOld/System32/Update.exe", kInfectedBytes);
         },
         "ne nomme pas WinOld comme dossier Windows (valeur SystemRoot"},
        {"a hive Windows did not close", [](RescueTest& test) { MarkHiveDirty(PlantInfectedVolume(test)); },
         "n'a pas été refermée par Windows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an existing, empty root; the first one plants nothing and relies
        // on exactly that.
        fs::remove_all(root);
        fs::create_directory(root);
        c.plant(*this);
        // Must come before the snapshot, since setting the times moves each entry's change time,
        // which TreeState records too.
        AgeAccessTimes();
        const TTreeState before = TreeState(root);

        const TToolRun run = Rescue({"--clean", root.string()});

        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Access times are part of the compared state, so a run that merely read the hive in the
        // ordinary way could fail here, not just one that wrote.
        EXPECT_EQ(Differences(before, TreeState(root)), "");
    }
}

TEST_F(RescueTest, AHiveWindowsDidNotCloseIsStillReadForADetection) {
    // The same unclosed hive that makes --clean exit with 2 is only worth a warning when nothing
    // is to be written: the run reports what it finds and exits with 1.
    MarkHiveDirty(PlantInfectedVolume(*this));
    const TToolRun run = Rescue({root.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("attention, la ruche n'a pas été refermée par Windows"), std::string::npos)
        << run.err;
    EXPECT_TRUE(HasLine(run.out, ValueLine(ValueCases().front()))) << run.out;
}

TEST_F(RescueTest, AVolumeMountedReadOnlyIsRefusedBeforeAnything) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a read-only bind mount needs root";
    }
    PlantInfectedVolume(*this);
    AgeAccessTimes();
    const TTreeState before = TreeState(root);
    // The mount lives in a mount namespace of the child's own, gone when it ends.
    const TToolRun run = RunProgram(
        UNSHARE_PATH,
        {"--mount", "--propagation", "private", "sh", "-c",
         "mount --bind -o ro \"$0\" \"$0\" || exit 99; exec \"$1\" --signatures \"$2\" --clean \"$0\"", root,
         RESCUE_PATH, signatures},
        root.parent_path() / "scratch");
    // 99 is the script's own code for a failed mount, and an error text starting with "unshare"
    // means the namespace was not made. Past the mount, exec puts the tool in the shell's place,
    // so any other exit code is the tool's own.
    if (run.exitCode == 99 || run.err.starts_with("unshare")) {
        GTEST_SKIP() << "no read-only bind mount here: " << run.err;
    }
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    // The message has to name this volume in both commands, hence the root in two of the parts.
    // The last part spans a line break, so it also fixes where the text wraps.
    for (const std::string& part :
         {std::string("est monté en lecture seule : rien n'a été fait"), "sudo umount " + root.string(),
          "sudo mount -t ntfs-3g /dev/PARTITION " + root.string(), std::string("complètement arrêté"),
          std::string("démarrage\nrapide")}) {
        EXPECT_NE(run.err.find(part), std::string::npos) << part << "\n" << run.err;
    }
    // The bind mount ended with the child, so this second snapshot reads the same writable tree as
    // the first.
    EXPECT_EQ(Differences(before, TreeState(root)), "");
}

// A wrong command line is the cleaners' 4, as ScourwellCmd's: the reason, the usage, and
// nothing done.
TEST_F(RescueTest, AWrongCommandLineIsFour) {
    PlantInfectedVolume(*this);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string reason;
    };
    const Case cases[] = {
        {"an unknown option", {"--nettoyer", root.string()}, "option inconnue « --nettoyer »"},
        {"no volume", {"--clean"}, "RACINE_WINDOWS manque"},
        {"two volumes", {root.string(), "autre"}, "une seule RACINE_WINDOWS, pas aussi « autre »"},
        {"--signatures without its file",
         {root.string(), "--signatures"},
         "--signatures attend un seul FICHIER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // RescueAlone, not Rescue: the arguments must reach the tool exactly as listed, and a
        // --signatures put in front would spoil the case that gives that option without its file.
        const TToolRun run = RescueAlone(c.args);
        EXPECT_EQ(run.exitCode, kExitCommandLine);
        EXPECT_EQ(run.out, "");
        // The newline after the reason makes it the whole rest of the first line, so a longer or
        // different message does not pass.
        EXPECT_TRUE(run.err.starts_with("scourwell-rescue : " + c.reason + "\n")) << run.err;
    }
}

}  // namespace
