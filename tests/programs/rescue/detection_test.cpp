// A detection: every infected file in the examined folders and every start-up value
// that launches one is reported, and nothing on the volume changes, times included.

#include "infected_volume.h"

#include "bcs_format.h"
#include "cleaner_exit.h"
#include "wide_text.h"

#include <fstream>

namespace {

TEST_F(RescueTest, DetectionReportsEachInfectedFileAndEachValueLaunchingOneAndChangesNothing) {
    PlantInfectedVolume(*this);
    // Must come before the snapshot, or the aged times would themselves show as differences.
    AgeAccessTimes();
    const TTreeState before = TreeState(root);

    const TToolRun run = Rescue({root.string()});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Lines(run.out).front(), "Windows C:\\WINDOWS (" + (root / "Windows").string() + ")");
    for (const TFileCase& file : FileCases()) {
        SCOPED_TRACE(file.name);
        if (file.reported) {
            EXPECT_TRUE(HasLine(run.out, HitLine(root, file))) << run.out;
        } else {
            // The relative path must be absent from the whole output, not just from the lines that
            // report an infected file.
            EXPECT_EQ(run.out.find(file.relative), std::string::npos) << run.out;
        }
    }
    for (const TValueCase& value : ValueCases()) {
        SCOPED_TRACE(value.name);
        // Comparing the two booleans checks both directions: a launching value has its line, and a
        // harmless one has none.
        EXPECT_EQ(HasLine(run.out, ValueLine(value)), value.launches) << run.out;
    }
    // These totals come from the volume PlantInfectedVolume makes, so planting another file or
    // value there may call for new numbers here.
    EXPECT_TRUE(
        HasLine(run.out, "Bilan : 10 fichiers analysés, 8 fichiers contaminés, 12 clés autorun registry."))
        << run.out;
    EXPECT_TRUE(HasLine(run.out, "Nettoyage : scourwell-rescue --clean " + root.string())) << run.out;
    EXPECT_EQ(Differences(before, TreeState(root)), "");
}

TEST_F(RescueTest, ACleanVolumeGivesTheProgramsVerdictAndStatus0) {
    Plant("WINNT/system32/notepad.exe", "MZ plain");
    // SystemRoot is given in lower case with a closing backslash, while the folder on disk is
    // WINNT. The tool must still find the folder, and print the value as the hive holds it.
    PlantHive({{kRunKey, {{"Tool", 1, RegistryString("C:\\WINNT\\system32\\notepad.exe")}}}},
              "WINNT/system32/config/software", "c:\\winnt\\");
    const TToolRun run = Rescue({root.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The whole output is compared, so an extra line fails the test. The planted Run value
    // launches a plain file and is therefore not counted: 0 clé.
    EXPECT_EQ(run.out, "Windows c:\\winnt\\ (" + (root / "WINNT").string() +
                           ")\n"
                           "Analyse terminée.\n"
                           "Aucun fichier contaminé par le virus Blackmal détecté\n"
                           "Bilan : 1 fichier analysé, 0 fichier contaminé, 0 clé autorun registry.\n");
}

TEST_F(RescueTest, WithoutSignaturesNamedItReadsSfDatBesideItself) {
    PlantInfectedVolume(*this);
    // The same volume gives status 1 in the first test; what changes here is the signature file,
    // so status 0 shows which one was read.
    const TToolRun run = RescueAlone({root.string()});
    // The shipped file holds the anti-virus test file's signature, not the tests' own.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(HasLine(run.out, "Aucun fichier contaminé par le virus Blackmal détecté")) << run.out;
}

TEST_F(RescueTest, ASignatureFileWithoutSignatureIsRefused) {
    PlantInfectedVolume(*this);
    // The files go beside the root, outside the examined volume. The temporary stream is destroyed
    // at the end of its statement, so the bytes are written out before the path is returned.
    const auto dat = [this](const std::string& name, const std::string& bytes) {
        const auto path = root.parent_path() / name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    };
    const std::string shipped = FileBytes(signatures);
    // The bad record follows the usable ones of the tests' own file: a single wrong pattern must
    // be enough to have the whole file refused.
    const auto withPattern = [&shipped](std::string_view patternText) {
        const TSignatureRecord record = EncodeRecord("Mauvaise", patternText);
        return shipped + std::string(record.begin(), record.end());
    };
    struct Case {
        const char* name;
        std::filesystem::path file;
        std::string why;  // the tool's French, as the whole program speaks
    };
    // The first record is a header, so keeping it alone leaves no signature, and ten bytes more
    // leave a record unfinished. The literal "41\xE9" "0" is split because the escape would
    // otherwise take in the 0 as a hexadecimal digit. The pattern with a NUL is given its length,
    // 2, since a plain literal would end at the NUL.
    const Case cases[] = {
        {"the header record alone", dat("empty.dat", shipped.substr(0, kRecordSize)),
         " ne contient aucune signature : rien à rechercher"},
        {"a missing file", root.parent_path() / "missing.dat",
         " : il est absent, c'est un dossier, ou il ne peut pas être ouvert"},
        {"a record cut short", dat("cut.dat", shipped.substr(0, kRecordSize + 10)),
         " : il s'arrête au milieu d'un enregistrement (pas un nombre entier d'enregistrements)"},
        {"a pair neither hexadecimal nor a wildcard",
         dat("pair.dat", withPattern("41\xE9"
                                     "0")),
         " : '$é0' n'est pas une valeur entière correcte"},
        {"a NUL in such a pair, printed escaped", dat("nul.dat", withPattern(std::string_view("\0G", 2))),
         " : '$\\x00G' n'est pas une valeur entière correcte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TToolRun run = RescueAlone({"--signatures", c.file.string(), root.string()});
        EXPECT_EQ(run.exitCode, 2);
        // An empty output means the refusal comes before even the line that names the Windows
        // folder.
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("scourwell-rescue : ")) << run.err;
        // The start and the end alone are checked, as the file's path between them changes with
        // the test's folder.
        EXPECT_TRUE(run.err.ends_with(c.why + "\n")) << run.err;
    }
}

TEST_F(RescueTest, HelpSaysWhatItDoes) {
    const TToolRun run = RescueAlone({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(
        run.out.starts_with("usage : scourwell-rescue [--clean [--sans-copie]] [--degats] [--signatures "
                            "FICHIER] RACINE_WINDOWS\n"
                            "        scourwell-rescue --restaurer ID RACINE_WINDOWS\n"));
    // One of these pieces spans a line break and its indent, so wrapping the help text differently
    // makes this test fail.
    for (const char* part :
         {"Wow6432Node", "SysWOW64", "SOFTWARE.scourwell-AAAA-MM-JJ.bak", "lecture seule",
          "alors seulement les\n    fichiers sont supprimés", "en root (sudo)", "512 Mio", "montage lié",
          "--degats", "DATA Error [47 0F 94 93 F4 K5]", "--restaurer ID  remet en place la copie ID"}) {
        EXPECT_NE(run.out.find(part), std::string::npos) << part;
    }
    // The cleaners' one table, as the rescue gives it.
    EXPECT_NE(run.out.find(WideToUtf8RestoringBytes(ExitCodeTableText(TCleaner::Rescue))), std::string::npos);
}

}  // namespace
