// On a real NTFS volume, made by mkntfs in a file and mounted with ntfs-3g in a mount
// namespace of the test's own: folders carry DOS (8.3) names beside their long ones,
// and a start-up value written through Windows XP's %TEMP% names the folder by them.

#include "infected_volume.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// The volume mounted on `at` for the life of this object. Unmounting ends ntfs-3g.
class TNtfsMount {
  public:
    TNtfsMount(const fs::path& image, const fs::path& at, const fs::path& scratch) : at_(at) {
        const TToolRun made = RunProgram(MKNTFS_PATH, {"-F", "-f", "-q", image}, scratch);
        const TToolRun mounted = made.exitCode == 0 ? RunProgram(NTFS3G_PATH, {image, at}, scratch) : made;
        mounted_ = mounted.exitCode == 0;
        why_ = mounted.err;
    }
    ~TNtfsMount() {
        if (mounted_) {
            ::umount2(at_.c_str(), 0);
        }
    }
    TNtfsMount(const TNtfsMount&) = delete;
    TNtfsMount& operator=(const TNtfsMount&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }

  private:
    fs::path at_;
    bool mounted_ = false;
    std::string why_;
};

// Gives the entry at `path` the DOS name `dosName`, as Windows would have made it.
bool SetDosName(const fs::path& path, const std::string& dosName) {
    return ::lsetxattr(path.c_str(), "system.ntfs_dos_name", dosName.data(), dosName.size(), 0) == 0;
}

TEST_F(RescueTest, AValueNamingTheFolderByItsDosNamesOnNtfsLaunchesTheFile) {
    if (std::string(MKNTFS_PATH).empty() || std::string(NTFS3G_PATH).empty()) {
        GTEST_SKIP() << "mkntfs or ntfs-3g is missing";
    }
    // The mount is seen by this process and its children only, and goes with them.
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        GTEST_SKIP() << "a mount namespace of the test's own needs root";
    }
    const fs::path image = root.parent_path() / "ntfs.img";
    std::ofstream{image};
    fs::resize_file(image, 16 << 20);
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
