// On a real NTFS volume, made by mkntfs in a file and mounted with ntfs-3g in a mount
// namespace of the test's own: folders carry DOS (8.3) names beside their long ones,
// and a start-up value written through Windows XP's %TEMP% names the folder by them.

#include "infected_volume.h"
#include "ntfs_mount.h"

#include <sys/xattr.h>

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

}  // namespace
