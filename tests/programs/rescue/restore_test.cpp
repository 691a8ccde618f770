// --restaurer ID RACINE_WINDOWS: a copy a cleaning kept is given back, the file where
// Windows had it with its times, and the start-up values removed with it back in the
// hive; a name already there, a folder on the way that is a link, a copy changed since,
// or a value whose name is taken again leaves that piece where it is and keeps the copy.

#include "ntfs_mount.h"
#include "rescue_fixture.h"

#include "memory_bytes.h"
#include "quarantine_id.h"
#include "quarantine_record.h"
#include "wide_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr char kLaunch[] = "C:\\WINDOWS\\Temp\\w.exe";
// The 32-bit view's value: arguments beyond the basic plane, which UTF-16 holds as pairs.
const std::string kLaunch32 = std::string(kLaunch) + " /été \xF0\x9F\x98\x80";
// 2020-01-02 03:04:05 UTC and 2021-06-07 08:09:10 UTC, to the 100 ns Windows keeps.
constexpr struct timespec kModified = {1577934245, 123456700};
constexpr struct timespec kAccessed = {1623053350, 987654300};

fs::path QuarantineOf(const fs::path& root) {
    return root / "ProgramData" / "Brindlecove" / "Scourwell" / "Quarantaine";
}

std::vector<std::string> Sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

class RestoreTest : public RescueTest {
  public:
    // Plants an infected Windows\Temp\w.exe with known times and a hive whose two views
    // each launch it beside a value that stays, cleans the volume, and keeps what the
    // hive's Run keys listed before.
    void CleanOneFile() {
        file = Plant("Windows/Temp/w.exe", kInfectedBytes);
        const struct timespec times[2] = {kAccessed, kModified};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        hive = PlantHive(
            {{kRunKey, {{"Stays", 1, RegistryString("C:\\x.exe")}, {"W", 1, RegistryString(kLaunch)}}},
             {kWowRunKey, {{"W32", 2, RegistryString(kLaunch32)}}}});
        before = {Sorted(Lines(HiveListing(hive, kRunKey).out)),
                  Sorted(Lines(HiveListing(hive, kWowRunKey).out))};
        const TToolRun clean = Rescue({"--clean", root.string()});
        ASSERT_EQ(clean.exitCode, 1) << clean.out << clean.err;
        ASSERT_FALSE(fs::exists(file));
        for (const auto& entry : fs::directory_iterator(QuarantineOf(root))) {
            id = entry.path().filename().string().substr(0, kQuarantineIdLength);
        }
        ASSERT_TRUE(IsQuarantineId(id)) << clean.out;
    }

    // The Run keys' listings, each in name order.
    std::vector<std::vector<std::string>> Listings() {
        return {Sorted(Lines(HiveListing(hive, kRunKey).out)),
                Sorted(Lines(HiveListing(hive, kWowRunKey).out))};
    }
    bool CopyKept() const {
        return fs::is_regular_file(QuarantineOf(root) / DataFileName(id)) &&
               fs::is_regular_file(QuarantineOf(root) / RecordFileName(id));
    }

    fs::path file;
    fs::path hive;
    std::vector<std::vector<std::string>> before;
    std::string id;
};

TEST_F(RestoreTest, TheFileItsTimesAndItsValuesComeBackAndTheCopyGoes) {
    CleanOneFile();
    const std::vector<std::vector<std::string>> cleaned = Listings();
    ASSERT_NE(cleaned, before);

    const TToolRun run = RescueAlone({"--restaurer", id, root.string()});

    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(FileBytes(file), kInfectedBytes);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, kModified.tv_sec);
    EXPECT_EQ(info.st_mtim.tv_nsec, kModified.tv_nsec);
    EXPECT_EQ(info.st_atim.tv_sec, kAccessed.tv_sec);
    EXPECT_EQ(info.st_atim.tv_nsec, kAccessed.tv_nsec);
    EXPECT_EQ(Listings(), before);
    EXPECT_TRUE(fs::is_empty(QuarantineOf(root)));
    EXPECT_TRUE(HasLine(run.out, "Fichier remis en place : C:\\Windows\\Temp\\w.exe (" + file.string() + ")"))
        << run.out;
    EXPECT_TRUE(HasLine(run.out,
                        "Clé autorun registry remise dans "
                        "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run : W = " +
                            std::string(kLaunch)))
        << run.out;
    EXPECT_TRUE(HasLine(run.out,
                        "Clé autorun registry remise dans "
                        "HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run : W32 = " +
                            kLaunch32))
        << run.out;
    EXPECT_TRUE(HasLineStarting(run.out, "Copie de la ruche avant modification : ")) << run.out;
    EXPECT_TRUE(HasLine(
        run.out, "Copie retirée de la quarantaine (le fichier et ses clés autorun sont remis) : " + id))
        << run.out;
}

// A file put at the name since, in any case: it stays as it is, nothing is written
// beside it, the values stay out (they would launch that file) and the copy stays.
TEST_F(RestoreTest, ANameTakenSinceIsLeftAndTheCopyStays) {
    for (const std::string name : {"w.exe", "W.EXE"}) {
        SCOPED_TRACE(name);
        CleanOneFile();
        const std::vector<std::vector<std::string>> cleaned = Listings();
        const fs::path there = Plant("Windows/Temp/" + name, "someone else's");

        const TToolRun run = RescueAlone({"--restaurer", id, root.string()});

        EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
        EXPECT_EQ(FileBytes(there), "someone else's");
        EXPECT_EQ(std::distance(fs::directory_iterator(root / "Windows/Temp"), fs::directory_iterator()), 1);
        EXPECT_EQ(Listings(), cleaned);
        EXPECT_TRUE(CopyKept());
        EXPECT_TRUE(HasLine(run.out,
                            "Fichier non remis en place : C:\\Windows\\Temp\\w.exe : ce nom y est déjà "
                            "pris (à la casse près, comme Windows le voit) : rien n'est remplacé"))
            << run.out;
        EXPECT_TRUE(HasLineEnding(run.out, "(le fichier qu'elle lance n'est pas remis en place)")) << run.out;
        EXPECT_TRUE(HasLine(run.out, "La copie reste dans la quarantaine : " + id)) << run.out;
        fs::remove_all(root);
        fs::create_directories(root);
    }
}

// A record whose path is on another drive than the volume's Windows, or under a folder
// the volume no longer has: nothing is written anywhere, and the copy stays.
TEST_F(RestoreTest, APathOffTheVolumeOrUnderAMissingFolderIsNotPutBack) {
    struct Case {
        const wchar_t* path;
        const char* why;
    };
    for (const Case& c :
         {Case{L"D:\\Windows\\Temp\\w.exe", "il n'était pas sur le lecteur du Windows de ce volume"},
          Case{L"C:\\Windows\\Gone\\w.exe", "le dossier C:\\Windows\\Gone n'est pas sur le volume"}}) {
        SCOPED_TRACE(c.why);
        CleanOneFile();
        const fs::path recordFile = QuarantineOf(root) / RecordFileName(id);
        TParsedRecord read = ParsedRecord(FileBytesOf(recordFile));
        ASSERT_TRUE(read.Record);
        read.Record->OriginalPath = c.path;
        const TRecordBytes bytes = Serialized(*read.Record);
        ASSERT_EQ(bytes.Fault, TRecordFault::None);
        std::ofstream(recordFile, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.Bytes.data()),
                   static_cast<std::streamsize>(bytes.Bytes.size()));
        const std::vector<std::vector<std::string>> cleaned = Listings();

        const TToolRun run = RescueAlone({"--restaurer", id, root.string()});

        EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
        EXPECT_TRUE(fs::is_empty(root / "Windows/Temp"));
        EXPECT_FALSE(fs::exists(root / "Windows/Gone"));
        EXPECT_EQ(Listings(), cleaned);
        EXPECT_TRUE(CopyKept());
        EXPECT_TRUE(HasLine(
            run.out, "Fichier non remis en place : " + WideToUtf8RestoringBytes(c.path) + " : " + c.why))
            << run.out;
        fs::remove_all(root);
        fs::create_directories(root);
    }
}

// A folder on the way made a link to elsewhere: nothing is written through it.
TEST_F(RestoreTest, AFolderOnTheWayThatIsALinkIsNotFollowed) {
    CleanOneFile();
    const fs::path elsewhere = root.parent_path() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::remove_all(root / "Windows/Temp");
    fs::create_directory_symlink(elsewhere, root / "Windows/Temp");

    const TToolRun run = RescueAlone({"--restaurer", id, root.string()});

    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_TRUE(CopyKept());
    EXPECT_TRUE(HasLine(run.out,
                        "Fichier non remis en place : C:\\Windows\\Temp\\w.exe : le dossier "
                        "C:\\Windows\\Temp (" +
                            (root / "Windows/Temp").string() +
                            ") est un lien symbolique, qui n'est jamais suivi"))
        << run.out;
}

// A copy changed since it was kept, a byte in it or its length: nothing is left at the
// path, and the copy stays for whoever looks into it.
TEST_F(RestoreTest, ACopyChangedSinceLeavesNothingAtThePath) {
    struct Case {
        const char* name;
        bool cut;  // else one byte changed
        const char* why;
    };
    for (const Case& c :
         {Case{"a byte changed", false, "sa copie ne redonne pas l'empreinte SHA-256 que dit sa fiche"},
          Case{"cut short", true, "sa copie n'a pas la taille que dit sa fiche"}}) {
        SCOPED_TRACE(c.name);
        CleanOneFile();
        const std::vector<std::vector<std::string>> cleaned = Listings();
        const fs::path data = QuarantineOf(root) / DataFileName(id);
        std::string bytes = FileBytes(data);
        if (c.cut) {
            bytes.pop_back();
        } else {
            bytes[bytes.size() / 2] ^= 0x40;
        }
        std::ofstream(data, std::ios::binary | std::ios::trunc) << bytes;

        const TToolRun run = RescueAlone({"--restaurer", id, root.string()});

        EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
        EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
        EXPECT_TRUE(fs::is_empty(root / "Windows/Temp"));
        EXPECT_EQ(Listings(), cleaned);
        EXPECT_TRUE(CopyKept());
        EXPECT_TRUE(HasLineStarting(
            run.out, "Fichier non remis en place : C:\\Windows\\Temp\\w.exe : " + std::string(c.why)))
            << run.out;
        fs::remove_all(root);
        fs::create_directories(root);
    }
}

// A value of that name set again since, in any case: it stays as it is, the other
// value goes back, the file too, and the copy stays.
TEST_F(RestoreTest, AValueNameTakenSinceIsLeftAsItIs) {
    CleanOneFile();
    hive = PlantHive(
        {{kRunKey, {{"Stays", 1, RegistryString("C:\\x.exe")}, {"w", 1, RegistryString("C:\\y.exe")}}},
         {kWowRunKey, {}}});
    const std::vector<std::string> taken = Sorted(Lines(HiveListing(hive, kRunKey).out));

    const TToolRun run = RescueAlone({"--restaurer", id, root.string()});

    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_EQ(FileBytes(file), kInfectedBytes);
    EXPECT_EQ(Sorted(Lines(HiveListing(hive, kRunKey).out)), taken);
    EXPECT_EQ(Sorted(Lines(HiveListing(hive, kWowRunKey).out)), before[1]);
    EXPECT_TRUE(CopyKept());
    EXPECT_TRUE(HasLine(run.out,
                        "Clé autorun registry non remise dans "
                        "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run : W = " +
                            std::string(kLaunch) +
                            " (une valeur de ce nom y est déjà : elle est laissée telle quelle)"))
        << run.out;
    EXPECT_TRUE(HasLine(run.out, "La copie reste dans la quarantaine : " + id)) << run.out;
}

// ntfs-3g's NTFS attributes of a file, big-endian; -1 where they cannot be read or set.
constexpr char kNtfsAttributes[] = "system.ntfs_attrib_be";
long long NtfsAttributes(const fs::path& path) {
    unsigned char bytes[4] = {};
    if (::getxattr(path.c_str(), kNtfsAttributes, bytes, sizeof bytes) != sizeof bytes) {
        return -1;
    }
    return static_cast<long long>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
}
bool SetNtfsAttributes(const fs::path& path, std::uint32_t attributes) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(attributes >> 24), static_cast<unsigned char>(attributes >> 16),
        static_cast<unsigned char>(attributes >> 8), static_cast<unsigned char>(attributes)};
    return ::setxattr(path.c_str(), kNtfsAttributes, bytes, sizeof bytes, 0) == 0;
}

// On a real NTFS volume mounted with ntfs-3g, the file comes back read-only, hidden and
// system as it was, with its modification time.
TEST_F(RestoreTest, OnNtfsTheFileComesBackWithItsAttributes) {
    if (const std::string why = NtfsUnavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    TNtfsMount ntfs(root.parent_path() / "ntfs.img", root, root.parent_path());
    ASSERT_TRUE(ntfs.Mounted()) << ntfs.Why();
    file = Plant("Windows/Temp/w.exe", kInfectedBytes);
    const struct timespec times[2] = {kAccessed, kModified};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    constexpr std::uint32_t kReadOnlyHiddenSystem = 0x1 | 0x2 | 0x4;
    ASSERT_TRUE(SetNtfsAttributes(file, kReadOnlyHiddenSystem | 0x20));
    hive = PlantHive({{kRunKey, {{"W", 1, RegistryString(kLaunch)}}}});
    const TToolRun clean = Rescue({"--clean", root.string()});
    ASSERT_EQ(clean.exitCode, 1) << clean.out << clean.err;
    for (const auto& entry : fs::directory_iterator(QuarantineOf(root))) {
        id = entry.path().filename().string().substr(0, kQuarantineIdLength);
    }

    const TToolRun run = RescueAlone({"--restaurer", id, root.string()});

    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(FileBytes(file), kInfectedBytes);
    EXPECT_EQ(NtfsAttributes(file) & (kReadOnlyHiddenSystem | 0x20), kReadOnlyHiddenSystem | 0x20);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, kModified.tv_sec);
    EXPECT_EQ(info.st_mtim.tv_nsec, kModified.tv_nsec);
    EXPECT_TRUE(fs::is_empty(QuarantineOf(root)));
}

// What is not an identifier, or --restaurer with another option, is a wrong command
// line: 4, and nothing on the volume changes.
TEST_F(RestoreTest, AWrongIdentifierChangesNothing) {
    CleanOneFile();
    const TTreeState state = TreeState(root);
    const std::vector<std::vector<std::string>> cases = {
        {"--restaurer", "../../Windows/Temp/w", root.string()},
        {"--restaurer", id + ".fiche", root.string()},
        {"--restaurer", id.substr(0, 16) + "ABCDEF12", root.string()},
        {"--restaurer", id, "--clean", root.string()},
        {"--restaurer", id},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args[1]);
        const TToolRun run = RescueAlone(args);
        EXPECT_EQ(run.exitCode, 4) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("scourwell-rescue : ")) << run.err;
        EXPECT_NE(run.err.find("usage : scourwell-rescue"), std::string::npos);
    }
    EXPECT_EQ(Differences(state, TreeState(root)), "");
}

}  // namespace
