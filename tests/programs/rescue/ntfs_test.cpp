// On a real NTFS volume, made by mkntfs in a file and mounted with ntfs-3g in a mount
// namespace of the test's own: folders carry DOS (8.3) names beside their long ones,
// and a start-up value written through Windows XP's %TEMP% names the folder by them; a
// file holding no cluster is all zeros and is not read, every file holding data is.

#include "infected_volume.h"
#include "ntfs_mount.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Gives the entry at `path` the DOS name `dosName`, as Windows would have made it.
bool SetDosName(const fs::path& path, const std::string& dosName) {
    return ::lsetxattr(path.c_str(), "system.ntfs_dos_name", dosName.data(), dosName.size(), 0) == 0;
}

TEST_F(RescueTest, AValueNamingTheFolderByItsDosNamesOnNtfsLaunchesTheFile) {
    if (const std::string why = NtfsUnavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const fs::path image = root.parent_path() / "ntfs.img";
    TNtfsMount ntfs(image, root, root.parent_path());
    ASSERT_TRUE(ntfs.Mounted()) << ntfs.Why();

    const fs::path profile = root / "Documents and Settings/Jean Dupont";
    const fs::path file =
        Plant("Documents and Settings/Jean Dupont/Local Settings/Temp/x.exe", kInfectedBytes);
    ASSERT_TRUE(SetDosName(root / "Documents and Settings", "DOCUME~1"));
    ASSERT_TRUE(SetDosName(profile, "JEANDU~1"));
    ASSERT_TRUE(SetDosName(profile / "Local Settings", "LOCALS~1"));
    const std::string shortPath = "C:\\DOCUME~1\\JEANDU~1\\LOCALS~1\\Temp\\x.exe";
    const fs::path hive =
        PlantHive({{kRunKey,
                    {{"Short", 1, RegistryString(shortPath + " /q")},
                     {"Other", 1, RegistryString("C:\\DOCUME~1\\MARIE~1\\LOCALS~1\\Temp\\x.exe")}}}});

    const TToolRun detection = Rescue({root.string()});
    EXPECT_EQ(detection.exitCode, 1) << detection.err;
    EXPECT_TRUE(HasLine(detection.out, "Clé autorun registry trouvée dans HKLM\\SOFTWARE\\" +
                                           std::string(kRunKey) + " : Short = " + shortPath + " /q"))
        << detection.out;

    const TToolRun cleaning = Rescue({"--clean", root.string()});
    EXPECT_EQ(cleaning.exitCode, 1) << cleaning.out << cleaning.err;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(HiveListing(hive, kRunKey).out,
              "\"Other\"=\"C:\\\\DOCUME~1\\\\MARIE~1\\\\LOCALS~1\\\\Temp\\\\x.exe\"\n");
}

// Makes the folder at `path` compressed: NTFS compresses the files made in it.
bool Compress(const fs::path& path) {
    const unsigned char compressedFolder[] = {0, 0, 0x08, 0x10};  // big-endian
    return ::setxattr(path.c_str(), "system.ntfs_attrib_be", compressedFolder, sizeof compressedFolder, 0) ==
           0;
}

// The blocks a file holds.
long long Blocks(const fs::path& path) {
    struct stat file {};
    return ::stat(path.c_str(), &file) == 0 ? static_cast<long long>(file.st_blocks) : -1;
}

TEST_F(RescueTest, OnNtfsAFileHoldingNoClusterIsNotReadAndEveryFileHoldingDataIs) {
    if (const std::string why = NtfsUnavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    TNtfsMount ntfs(root.parent_path() / "ntfs.img", root, root.parent_path());
    ASSERT_TRUE(ntfs.Mounted()) << ntfs.Why();
    PlantHive({});
    ASSERT_TRUE(Compress(Plant("Windows/System32/.keep", "").parent_path()));
    // ntfs-3g calls all of a sparse file data (SEEK_DATA): a full read of these
    // terabytes takes hours; `timeout` ends it after 20 s.
    for (const char* name : {"Windows/Temp/huge.bin", "Windows/System32/huge.bin"}) {
        const fs::path huge = Plant(name, "");
        fs::resize_file(huge, std::uintmax_t{1} << 40);
        ASSERT_EQ(Blocks(huge), 0) << name;
    }

    struct Case {
        const char* name;
        std::string around;   // zeros written on each side of the signature
        std::uintmax_t size;  // the holes the file is made of first; the signature goes in their middle
    };
    const Case cases[] = {
        {"Windows/Temp/small.com", "", 0},                           // kept in its MFT record
        {"Windows/Temp/partial.bin", "", std::uintmax_t{64} << 20},  // a cluster written in 64 MiB of holes
        {"Windows/System32/zeros.bin", std::string(200'000, '\0'), 0},  // compressed, mostly zeros
    };
    for (const Case& c : cases) {
        const fs::path file = Plant(c.name, "");
        fs::resize_file(file, c.size);
        std::ofstream(file, std::ios::in | std::ios::out | std::ios::binary)
                .seekp(static_cast<std::streamoff>(c.size / 2))
            << c.around << kInfectedBytes << c.around;
        EXPECT_GT(Blocks(file), 0) << c.name;
    }

    const TToolRun run = RunProgram("/usr/bin/timeout", {"20", RESCUE_PATH, "--signatures", signatures, root},
                                    root.parent_path() / "scratch");
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    for (const Case& c : cases) {
        std::string windows = std::string("C:\\") + c.name;
        std::replace(windows.begin(), windows.end(), '/', '\\');
        EXPECT_TRUE(HasLine(
            run.out, "Virus Blackmal.Test trouvé dans " + windows + " (" + (root / c.name).string() + ")"))
            << run.out;
    }
    EXPECT_EQ(run.out.find("huge.bin"), std::string::npos) << run.out;
}

// A full disk: on a 16 MiB volume an infected file of 9 MiB leaves no room for its copy.
// The file stays, and so does the value that launches it (removed, it could not be put
// back), nothing is left in the quarantine, and the run ends with 3.
TEST_F(RescueTest, OnAFullDiskNoCopyFitsAndTheFileAndItsValueStay) {
    if (const std::string why = NtfsUnavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    TNtfsMount ntfs(root.parent_path() / "ntfs.img", root, root.parent_path());
    ASSERT_TRUE(ntfs.Mounted()) << ntfs.Why();
    std::string bytes(kInfectedBytes);
    bytes.resize(9 << 20, 'x');  // written whole: its clusters are allocated
    const fs::path file = Plant("Windows/Temp/w.exe", bytes);
    const fs::path hive = PlantHive({{kRunKey, {{"W", 1, RegistryString("C:\\WINDOWS\\Temp\\w.exe")}}}});

    const TToolRun cleaning = Rescue({"--clean", root.string()});

    EXPECT_EQ(cleaning.exitCode, 3) << cleaning.out << cleaning.err;
    EXPECT_EQ(HiveListing(hive, kRunKey).out, "\"W\"=\"C:\\\\WINDOWS\\\\Temp\\\\w.exe\"\n");
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), 9u << 20);
    EXPECT_NE(cleaning.out.find("disque plein"), std::string::npos) << cleaning.out;
    const fs::path quarantine = root / "ProgramData/Brindlecove/Scourwell/Quarantaine";
    EXPECT_TRUE(!fs::exists(quarantine) || fs::is_empty(quarantine)) << cleaning.out;
}

}  // namespace
