// The copies kept in a quarantine folder under Wine: a file kept through its opening and
// read back whole, a copy that cannot be read to its end leaving nothing, and the
// pruning that removes only an entry's files.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "quarantine_id.h"
#include "quarantine_store_win.h"

namespace runstest {
namespace {

namespace fs = std::filesystem;

// Takes whatever it is given and reports success each time, so a fault returned by Restore comes
// from the copy and not from the destination.
class TVectorSink : public TByteSink {
  public:
    bool Write(std::span<const std::uint8_t> bytes) override {
        Bytes.insert(Bytes.end(), bytes.begin(), bytes.end());
        return true;
    }
    bool Flush() override { return true; }
    std::vector<std::uint8_t> Bytes;
};

// Throws rather than asserts: gtest's ASSERT macros need a function that returns void. The folder
// is moved out of the opening, so the store returned is what holds it from then on.
TQuarantineStore StoreUnder(const TTempFolder& programData) {
    TQuarantineOpening opening = OpenQuarantineFolderUnder(programData.Path().wstring());
    if (!opening.folder) {
        throw std::runtime_error("no quarantine folder");
    }
    return TQuarantineStore(std::move(*opening.folder));
}

// The order is whatever the directory iterator gives, which is unspecified: a caller that compares
// names must sort them first.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(QuarantineStore, AFileKeptThroughItsOpeningIsListedAndReadBackWhole) {
    // Declared ahead of the store and of the opened file, so destroyed after both of them.
    const TTempFolder programData, files;
    const TQuarantineStore store = StoreUnder(programData);
    const TBytes original = BytesOf(std::string(100'000, 'w') + "the end");
    TReadOnlyFile contents;
    ASSERT_TRUE(contents.Open(files.Write("w.exe", original)));
    std::size_t got = 0;
    std::vector<std::uint8_t> some(10);
    // Moves the read position ten bytes on. Were Keep to go on from there, the copy would lack its
    // first ten bytes and the comparison with the original at the end would fail.
    ASSERT_EQ(contents.Read(some.data(), some.size(), got), 0);  // read from its start all the same

    TQuarantineRecord record;
    record.OriginalPath = L"C:\\Windows\\Temp\\w.exe";
    record.Cleaner = "ScourwellCmd";
    // Starts at a value other than the one expected, so the check after Keep shows that Keep set
    // it.
    TKeepFault fault = TKeepFault::Read;
    ASSERT_TRUE(store.Keep(contents, record, fault));
    EXPECT_EQ(fault, TKeepFault::None);

    const auto entries = store.Entries();
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    // The test filled in the path and the cleaner alone. The identifier, salt, size and hash used
    // from here on are those Keep wrote into the caller's record.
    EXPECT_EQ((*entries)[0].Id, record.Id);
    const TStoredRecord stored = store.ReadRecord(record.Id);
    ASSERT_TRUE(stored.record);
    EXPECT_EQ(*stored.record, record);
    const auto copy = store.OpenCopy(record.Id);
    ASSERT_TRUE(copy);
    TVectorSink restored;
    EXPECT_EQ(Restore(*copy, record.Salt, {record.Size, record.Sha256}, restored), TRestoreFault::None);
    EXPECT_EQ(restored.Bytes, original);
}

TEST(QuarantineStore, AFileThatCannotBeReadLeavesNothingInTheFolder) {
    const TTempFolder programData, files;
    const TQuarantineStore store = StoreUnder(programData);
    const fs::path path = files.Write("w.exe", BytesOf("worm"));
    // Opened with no right to its data: every read fails.
    TReadOnlyFile contents;
    // The open itself needs no right to the data, so the failure comes up inside Keep, when it
    // reads, and not before.
    contents.Adopt(reinterpret_cast<std::intptr_t>(CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)));
    TQuarantineRecord record;
    record.OriginalPath = L"C:\\Windows\\Temp\\w.exe";
    TKeepFault fault = TKeepFault::None;

    EXPECT_FALSE(store.Keep(contents, record, fault));
    EXPECT_EQ(fault, TKeepFault::Read);
    EXPECT_TRUE(Names(store.Folder()).empty());
}

TEST(QuarantineStore, ARecordThatBreaksTheRulesLeavesNothingInTheFolder) {
    const TTempFolder programData, files;
    const TQuarantineStore store = StoreUnder(programData);
    TReadOnlyFile contents;
    // The contents can be read here, so a refusal has to come from the record: the fault expected
    // is Record, where the unreadable file gives Read.
    ASSERT_TRUE(contents.Open(files.Write("w.exe", BytesOf("worm"))));
    TQuarantineRecord record;
    record.OriginalPath = L"\\\\serveur\\partage\\w.exe";  // a share: no drive path
    TKeepFault fault = TKeepFault::None;

    EXPECT_FALSE(store.Keep(contents, record, fault));
    EXPECT_EQ(fault, TKeepFault::Record);
    EXPECT_TRUE(Names(store.Folder()).empty());
}

// Copies kept more than 90 days ago go, both their files; anything else stays.
TEST(QuarantineStore, PruningRemovesOnlyTheOldEntriesFiles) {
    const TTempFolder programData;
    const TQuarantineStore store = StoreUnder(programData);
    const fs::path folder(store.Folder());
    // One reading of the clock serves both the identifiers and the pruning, so the ages are exact:
    // 100 days and 1 day, on either side of the limit of 90.
    const std::uint64_t now = NowTicks();
    const std::string old = *QuarantineId(now - 100 * kTicksPerDay, 1);
    const std::string recent = *QuarantineId(now - kTicksPerDay, 2);
    // The five files are written at the same moment with the same content, which is no real
    // record. The names alone set them apart, so the age has to come from the identifier in the
    // name.
    for (const std::string& name : {DataFileName(old), RecordFileName(old), DataFileName(recent),
                                    RecordFileName(recent), std::string("notes.txt")}) {
        std::ofstream(folder / name) << "x";
    }

    // An entry is reported once, by its identifier, though two files go with it.
    EXPECT_EQ(store.Prune(now), std::vector<std::string>{old});

    std::vector<std::string> left = Names(folder);
    // Sorted because the folder is listed in no set order. The expected list is written in sorted
    // order too, so a name added to it must go in its place.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{DataFileName(recent), RecordFileName(recent), "notes.txt"}));
}

}  // namespace
}  // namespace runstest
