// The rescue tool's copies on the mounted volume: made whole, in the shared form, in a
// folder no link leads elsewhere, and nothing left behind by a copy that is not whole.
#include "volume_quarantine.h"

#include "quarantine_id.h"
#include "quarantine_prune.h"
#include "memory_bytes.h"
#include "quarantine_writer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kEicar = "X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*";

struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "scourwell-quarantine-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path); }
};

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TQuarantineRecord RecordFor(const std::wstring& path) {
    TQuarantineRecord record;
    record.OriginalPath = path;
    record.LastWriteTime = 133'000'000'000'000'000ULL;
    record.Attributes = 0x20;
    record.SignatureName = "EICAR-Test-File";
    record.Cleaner = "scourwell-rescue";
    record.Version = "1.0.0";
    record.Values.push_back({64,
                             L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
                             L"Updater",
                             1,
                             {'C', 0, ':', 0, 0, 0}});
    return record;
}

TEST(VolumeQuarantine, KeepsAWholeScrambledCopyAndItsRecordInAClosedFolder) {
    TempFolder volume;
    const fs::path programData = volume.path / "ProgramData";
    fs::create_directory(programData);
    const fs::path infected = volume.path / "w.exe";
    // More than one read block, so that the copy is made of several.
    std::string content = kEicar + std::string(200'000, 'z');
    std::ofstream(infected, std::ios::binary) << content;

    const TDescriptor folder(::open(programData.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    TQuarantineFault fault = TQuarantineFault::Open;
    const std::optional<TVolumeQuarantine> quarantine = TVolumeQuarantine::Open(folder.Get(), fault);
    ASSERT_TRUE(quarantine);
    EXPECT_EQ(fault, TQuarantineFault::None);
    fs::path step = programData;
    for (const char* name : kQuarantineSteps) {
        step /= name;
        struct stat info {};
        ASSERT_EQ(::lstat(step.c_str(), &info), 0) << step;
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << step;
        EXPECT_EQ(info.st_mode & 07777, 0700u) << step;
    }

    const TDescriptor file(::open(infected.c_str(), O_RDONLY | O_CLOEXEC));
    // Read from its start, wherever the descriptor stands.
    ASSERT_EQ(::lseek(file.Get(), 1000, SEEK_SET), 1000);
    TQuarantineRecord record = RecordFor(L"C:\\Windows\\Temp\\w.exe");
    ASSERT_TRUE(quarantine->Keep(file.Get(), record, fault));
    EXPECT_EQ(fault, TQuarantineFault::None);
    EXPECT_TRUE(IsQuarantineId(record.Id));
    EXPECT_EQ(record.Size, content.size());

    EXPECT_EQ(Names(step), (std::set<std::string>{DataFileName(record.Id), RecordFileName(record.Id)}));
    const TParsedRecord read = ParsedRecord(FileBytesOf(step / RecordFileName(record.Id)));
    ASSERT_EQ(read.Fault, TRecordFault::None);
    EXPECT_EQ(*read.Record, record);

    const TBytes scrambled = FileBytesOf(step / DataFileName(record.Id));
    EXPECT_EQ(scrambled.size(), content.size());
    EXPECT_EQ(std::search(scrambled.begin(), scrambled.end(), kEicar.begin(), kEicar.end()), scrambled.end())
        << "the copy must not hold the original's bytes";
    TBytesSource source(scrambled);
    TBytesSink restored;
    EXPECT_EQ(Restore(source, record.Salt, {record.Size, record.Sha256}, restored), TRestoreFault::None);
    EXPECT_EQ(restored.Bytes, TBytes(content.begin(), content.end()));
}

// A step of the folder's path that a volume's user made a link, or a file, is not used,
// and nothing is written where the link leads.
TEST(VolumeQuarantine, AStepThatIsALinkOrAFileIsNotUsed) {
    struct Case {
        const char* name;
        int step;  // which step is not a folder
        bool link;
    };
    for (const Case c : {Case{"Brindlecove a link", 0, true}, Case{"Scourwell a link", 1, true},
                         Case{"Quarantaine a link", 2, true}, Case{"Scourwell a file", 1, false}}) {
        SCOPED_TRACE(c.name);
        TempFolder volume;
        const fs::path programData = volume.path / "ProgramData";
        const fs::path elsewhere = volume.path / "elsewhere";
        fs::create_directories(elsewhere);
        fs::path step = programData;
        for (int i = 0; i < c.step; ++i) {
            step /= kQuarantineSteps[i];
        }
        fs::create_directories(step);
        step /= kQuarantineSteps[c.step];
        if (c.link) {
            fs::create_directory_symlink(elsewhere, step);
        } else {
            std::ofstream(step) << "x";
        }
        const TDescriptor folder(::open(programData.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        TQuarantineFault fault = TQuarantineFault::None;
        EXPECT_FALSE(TVolumeQuarantine::Open(folder.Get(), fault));
        EXPECT_EQ(fault, TQuarantineFault::NotAFolder);
        EXPECT_TRUE(fs::is_empty(elsewhere));
    }
}

// A copy that cannot be read to its end, or whose record breaks the form's rules, leaves
// nothing in the folder: only a whole copy may let the file be erased.
TEST(VolumeQuarantine, ACopyThatIsNotWholeLeavesNothing) {
    TempFolder volume;
    const fs::path programData = volume.path / "ProgramData";
    fs::create_directory(programData);
    const fs::path infected = volume.path / "w.exe";
    std::ofstream(infected, std::ios::binary) << kEicar;
    const TDescriptor folder(::open(programData.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    TQuarantineFault fault = TQuarantineFault::None;
    const std::optional<TVolumeQuarantine> quarantine = TVolumeQuarantine::Open(folder.Get(), fault);
    ASSERT_TRUE(quarantine);
    const fs::path kept = programData / "Brindlecove" / "Scourwell" / "Quarantaine";

    const TDescriptor unreadable(::open(infected.c_str(), O_WRONLY | O_CLOEXEC));
    TQuarantineRecord record = RecordFor(L"C:\\Windows\\Temp\\w.exe");
    EXPECT_FALSE(quarantine->Keep(unreadable.Get(), record, fault));
    EXPECT_EQ(fault, TQuarantineFault::Read);
    EXPECT_TRUE(fs::is_empty(kept));

    const TDescriptor readable(::open(infected.c_str(), O_RDONLY | O_CLOEXEC));
    TQuarantineRecord badPath = RecordFor(L"C:\\Windows\\..\\w.exe");
    EXPECT_FALSE(quarantine->Keep(readable.Get(), badPath, fault));
    EXPECT_EQ(fault, TQuarantineFault::Record);
    EXPECT_TRUE(fs::is_empty(kept));
}

// At the start of a cleaning the copies kept more than 90 days ago go, then the oldest
// until the rest takes at most 1 GiB; nothing else in the folder is touched.
TEST(VolumeQuarantine, CopiesKeptTooLongOrPastTheBoundGo) {
    TempFolder volume;
    const fs::path programData = volume.path / "ProgramData";
    fs::create_directory(programData);
    const TDescriptor folder(::open(programData.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    TQuarantineFault fault = TQuarantineFault::None;
    const std::optional<TVolumeQuarantine> quarantine = TVolumeQuarantine::Open(folder.Get(), fault);
    ASSERT_TRUE(quarantine);
    const fs::path kept = programData / "Brindlecove" / "Scourwell" / "Quarantaine";

    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::uint64_t now =
        116'444'736'000'000'000ULL + static_cast<std::uint64_t>(seconds) * kTicksPerSecond;
    const std::string old = *QuarantineId(now - 100 * kTicksPerDay, 1);
    const std::string older = *QuarantineId(now - 2 * kTicksPerDay, 2);
    const std::string newer = *QuarantineId(now - kTicksPerDay, 3);
    // Sizes as the files give them: holes, so that the test writes next to nothing.
    const auto plant = [&](const std::string& id, std::uintmax_t size) {
        std::ofstream(kept / DataFileName(id)) << "x";
        fs::resize_file(kept / DataFileName(id), size);
        std::ofstream(kept / RecordFileName(id)) << "record";
    };
    plant(old, 10);
    plant(older, 700u << 20);
    plant(newer, 600u << 20);
    std::ofstream(kept / "notes.txt") << "an administrator's";

    EXPECT_EQ(quarantine->Prune(), (std::vector<std::string>{old, older}));
    EXPECT_EQ(Names(kept), (std::set<std::string>{DataFileName(newer), RecordFileName(newer), "notes.txt"}));
    EXPECT_TRUE(quarantine->Prune().empty());
}

}  // namespace
