// --clean keeps a scrambled copy of each file it erases, and its record, in the volume's
// ProgramData\Brindlecove\Scourwell\Quarantaine, and erases a file only once its copy is
// whole; --sans-copie erases without one; a quarantine that cannot be used changes nothing.

#include "infected_volume.h"
#include "quarantine_id.h"
#include "quarantine_record.h"
#include "memory_bytes.h"
#include "quarantine_writer.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

fs::path QuarantineOf(const fs::path& root) {
    return root / "ProgramData" / "Brindlecove" / "Scourwell" / "Quarantaine";
}

TEST_F(RescueTest, ACleaningKeepsACopyThatGivesTheFileAndItsValueBack) {
    const fs::path file = Plant("Windows/Temp/w.exe", kInfectedBytes);
    const fs::path hive = PlantHive({{kRunKey, {{"W", 1, RegistryString("C:\\WINDOWS\\Temp\\w.exe")}}}});

    const TToolRun run = Rescue({"--clean", root.string()});

    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(HiveListing(hive, kRunKey).out, "");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(QuarantineOf(root))) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u) << run.out;
    const std::string id = names[0].substr(0, kQuarantineIdLength);
    EXPECT_EQ(names, (std::vector<std::string>{DataFileName(id), RecordFileName(id)}));
    EXPECT_TRUE(HasLine(run.out, "Copie gardée dans la quarantaine : " + id)) << run.out;

    const TParsedRecord read = ParsedRecord(FileBytesOf(QuarantineOf(root) / RecordFileName(id)));
    ASSERT_EQ(read.Fault, TRecordFault::None);
    const TQuarantineRecord& record = *read.Record;
    EXPECT_EQ(record.OriginalPath, L"C:\\Windows\\Temp\\w.exe");
    EXPECT_EQ(record.SignatureName, kVirusName);
    EXPECT_EQ(record.Cleaner, "scourwell-rescue");
    ASSERT_EQ(record.Values.size(), 1u);
    EXPECT_EQ(record.Values[0].Name, L"W");
    EXPECT_EQ(record.Values[0].View, 64u);
    const std::u16string data = u"C:\\WINDOWS\\Temp\\w.exe";
    TBytes expectedData;
    for (const char16_t unit : data) {
        expectedData.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        expectedData.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    EXPECT_TRUE(std::search(record.Values[0].Data.begin(), record.Values[0].Data.end(), expectedData.begin(),
                            expectedData.end()) == record.Values[0].Data.begin());

    const TBytes scrambled = FileBytesOf(QuarantineOf(root) / DataFileName(id));
    const TBytes original(kInfectedBytes.begin(), kInfectedBytes.end());
    EXPECT_NE(scrambled, original);
    TBytesSource source(scrambled);
    TBytesSink restored;
    EXPECT_EQ(Restore(source, record.Salt, {record.Size, record.Sha256}, restored), TRestoreFault::None);
    EXPECT_EQ(restored.Bytes, original);
}

TEST_F(RescueTest, WithoutCopiesTheFileGoesAndNothingIsKept) {
    const fs::path file = Plant("Windows/Temp/w.exe", kInfectedBytes);
    PlantHive({{kRunKey, {{"W", 1, RegistryString("C:\\WINDOWS\\Temp\\w.exe")}}}});

    const TToolRun run = Rescue({"--clean", "--sans-copie", root.string()});

    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(root / "ProgramData" / "Brindlecove"));
    EXPECT_TRUE(HasLine(run.out,
                        "Nettoyage sans copie (--sans-copie) : les fichiers supprimés ne pourront pas "
                        "être remis en place."))
        << run.out;
}

// A file larger than a copy is kept of (a sparse one here, all holes past the worm's
// bytes) is not copied and so not erased: it stays, said, and the run ends with 3, with
// nothing left in the quarantine.
TEST_F(RescueTest, AFileTooLargeToKeepACopyOfStays) {
    const fs::path file = Plant("Windows/Temp/w.exe", kInfectedBytes);
    fs::resize_file(file, kMaxCopySize + 1);
    PlantHive({});

    const TToolRun run = Rescue({"--clean", root.string()});

    EXPECT_EQ(run.exitCode, 3) << run.out;
    EXPECT_TRUE(fs::exists(file));
    EXPECT_NE(run.out.find("le fichier dépasse 1 Gio"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_empty(QuarantineOf(root))) << run.out;
}

// A step of the quarantine's path made a link by whoever wrote the volume, or a file:
// nothing is written there, no file is erased and no value removed (an erase without a
// copy could not be put back), and the run ends with 3.
TEST_F(RescueTest, AQuarantineThatCannotBeUsedChangesNothing) {
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link" : "a file");
        const fs::path file = Plant("Windows/Temp/w.exe", kInfectedBytes);
        const fs::path hive = PlantHive({{kRunKey, {{"W", 1, RegistryString("C:\\WINDOWS\\Temp\\w.exe")}}}});
        const std::string listing = HiveListing(hive, kRunKey).out;
        const fs::path elsewhere = root / "Users" / "Public" / "elsewhere";
        fs::create_directories(elsewhere);
        fs::create_directories(root / "ProgramData" / "Brindlecove");
        const fs::path step = root / "ProgramData" / "Brindlecove" / "Scourwell";
        fs::remove_all(step);
        if (link) {
            fs::create_directory_symlink(elsewhere, step);
        } else {
            std::ofstream(step) << "x";
        }

        const TToolRun run = Rescue({"--clean", root.string()});

        EXPECT_EQ(run.exitCode, 3) << run.out;
        EXPECT_TRUE(fs::exists(file));
        EXPECT_EQ(HiveListing(hive, kRunKey).out, listing);
        EXPECT_TRUE(fs::is_empty(elsewhere));
        EXPECT_NE(
            run.out.find("Aucun fichier n'a été supprimé (1 fichier contaminé) : la quarantaine "
                         "ProgramData\\Brindlecove\\Scourwell\\Quarantaine du volume ne peut pas recevoir "
                         "leurs copies"),
            std::string::npos)
            << run.out;
        fs::remove(step);
    }
}

}  // namespace
