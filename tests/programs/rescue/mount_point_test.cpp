// The tool stays on the volume it is given: a folder or file of the Windows tree over
// which another file system or a bind mount lies is named and passed over, never
// scanned or erased; and a volume mounted read-only is named by its real mount point.

#include "infected_volume.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A mount made for one case, undone on leaving.
class TMount {
  public:
    // A failed mount does not throw: callers check Made() and then read errno, which is why the
    // mount comes after the copy of the path.
    TMount(const char* source, const fs::path& at, const char* type, unsigned long flags)
        : at_(at), made_(::mount(source, at.c_str(), type, flags, nullptr) == 0) {}
    ~TMount() {
        // Without this check, a failed mount would lead to detaching whatever else is mounted
        // there. MNT_DETACH works even while the mount is busy.
        if (made_) {
            ::umount2(at_.c_str(), MNT_DETACH);
        }
    }
    // A copy would unmount the same place a second time.
    TMount(const TMount&) = delete;
    TMount& operator=(const TMount&) = delete;
    bool Made() const { return made_; }

  private:
    fs::path at_;
    bool made_;
};

// A mount namespace of the test's own, so that what it mounts is seen by it and the
// tool only, and goes with them.
bool OwnMountNamespace() {
    // The order matters: the private flag is set only once the namespace is the test's own.
    // Without it, mounts could spread back to the host where "/" is shared. The process stays in
    // the new namespace, and the programs it starts inherit it.
    return ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// What a POSIX shell makes of `words`.
std::string AsTheShellReadsIt(const std::string& words, const fs::path& scratch) {
    // The words go in unquoted so that the shell applies their own quoting. Badly quoted words
    // show in the result: printf reuses its format for each argument, so a b comes back as ab.
    return RunProgram("/bin/sh", {"-c", "printf %s " + words}, scratch).out;
}

TEST_F(RescueTest, AFolderOrFileMountedInsideTheVolumeIsNamedAndPassedOver) {
    if (!OwnMountNamespace()) {
        GTEST_SKIP() << "a mount namespace of the test's own needs root and unshare(CLONE_NEWNS)";
    }
    struct Case {
        const char* name;
        std::string at;  // below the volume's root
        bool folder;
        const char* type;  // a file system, or nullptr for a bind mount of `host`
    };
    const Case cases[] = {
        {"another file system over Windows\\Temp", "Windows/Temp", true, "tmpfs"},
        {"a folder from elsewhere bound over Windows\\system", "Windows/system", true, nullptr},
        {"a file from elsewhere bound over a file of Windows", "Windows/x.exe", false, nullptr},
    };
    const fs::path elsewhere = root.parent_path() / "elsewhere";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        fs::remove_all(elsewhere);
        fs::create_directories(elsewhere);
        // This infected file lies outside every mount of the table, so it must still be erased: a
        // mount stops the scan of one place, not the whole cleaning.
        const fs::path own = Plant("Windows/System32/w.exe", kInfectedBytes);
        PlantHive({{kRunKey, {{"W", 1, RegistryString("C:\\WINDOWS\\System32\\w.exe")}}}});
        const fs::path at = root / c.at;
        const fs::path host = c.folder ? elsewhere : elsewhere / "host.exe";
        if (c.folder) {
            fs::create_directories(at);
        } else {
            // A bind mount needs its target and its source to exist already, so both files are
            // made first.
            Plant(c.at, "MZ the volume's own file, hidden by the mount");
            std::ofstream{host};
        }
        // For tmpfs the source is only a label; for a bind mount it is the host path. The mount is
        // undone at the end of each pass, before remove_all clears the volume, which would
        // otherwise reach the files from elsewhere.
        const TMount mount(c.type != nullptr ? c.type : host.c_str(), at, c.type, c.type ? 0 : MS_BIND);
        ASSERT_TRUE(mount.Made()) << std::strerror(errno);
        const fs::path hostFile = c.folder ? at / "host.exe" : at;
        // Written through the mount point once the mount is in place, so the infected bytes land
        // in the mounted file system and not in the volume.
        std::ofstream(hostFile, std::ios::binary | std::ios::trunc) << kInfectedBytes;

        const TToolRun run = Rescue({"--clean", root.string()});

        EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
        EXPECT_TRUE(fs::exists(hostFile)) << "a file that is not the volume's was erased";
        EXPECT_FALSE(fs::exists(own)) << run.out;
        std::string windowsPath = "C:\\" + c.at + (c.folder ? "/" : "");
        std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
        EXPECT_TRUE(
            HasLine(run.out, "Point de montage, non analysé : " + windowsPath + " (" + at.string() + ")"))
            << run.out;
        EXPECT_NE(run.out.find(", 1 point de montage non analysé."), std::string::npos) << run.out;
    }
}

TEST_F(RescueTest, AHiveMountedFromElsewhereIsNeitherReadNorChanged) {
    if (!OwnMountNamespace()) {
        GTEST_SKIP() << "a mount namespace of the test's own needs root and unshare(CLONE_NEWNS)";
    }
    const fs::path hive = PlantInfectedVolume(*this);
    const fs::path elsewhere = root.parent_path() / "elsewhere";
    fs::create_directories(elsewhere);
    // The copy is identical to the volume's hive and appears at the same path once mounted, so
    // only the mount itself can make the tool refuse it.
    fs::copy_file(hive, elsewhere / "SOFTWARE");
    const TMount mount(elsewhere.c_str(), hive.parent_path(), nullptr, MS_BIND);
    ASSERT_TRUE(mount.Made()) << std::strerror(errno);
    const TTreeState before = TreeState(elsewhere);

    const TToolRun run = Rescue({"--clean", root.string()});

    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "scourwell-rescue : la ruche du registre " + hive.string() +
                           " est sur un autre montage que le volume : rien n'a été fait\n");
    EXPECT_EQ(Differences(before, TreeState(elsewhere)), "");
}

TEST_F(RescueTest, TheReadOnlyRefusalNamesTheMountPointAndQuotesItForTheShell) {
    if (!OwnMountNamespace()) {
        GTEST_SKIP() << "a mount namespace of the test's own needs root and unshare(CLONE_NEWNS)";
    }
    const fs::path disk = root.parent_path() / "Jean's disk";
    // The volume is now a folder below the mount point, so the message has to tell the two apart.
    // The apostrophe and spaces test the quoting.
    root = disk / "backup of C";
    PlantInfectedVolume(*this);
    // The folder is bound onto itself to become a mount point, since only an existing mount can be
    // remounted read-only. The volume is planted before that, while it can still be written.
    const TMount bound(disk.c_str(), disk, nullptr, MS_BIND);
    const TMount readOnly(nullptr, disk, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY);
    ASSERT_TRUE(bound.Made() && readOnly.Made()) << std::strerror(errno);

    const TToolRun run = Rescue({"--clean", root.string()});

    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(root.string() + " (sur le volume monté en " + disk.string() +
                           ") est monté en lecture seule : rien n'a été fait."),
              std::string::npos)
        << run.err;
    const std::size_t umount = run.err.find("sudo umount ");
    ASSERT_NE(umount, std::string::npos) << run.err;
    // 12 is the length of "sudo umount ", so the word runs from there to the end of the line.
    const std::string word = run.err.substr(umount + 12, run.err.find('\n', umount) - umount - 12);
    // The scratch folder is found two levels above the root, outside the disk that is now
    // read-only.
    EXPECT_EQ(AsTheShellReadsIt(word, root.parent_path().parent_path() / "scratch"), disk.string()) << word;
}

TEST_F(RescueTest, TheSuggestedCleaningCommandPastesIntoAShell) {
    // The apostrophe, double quotes, spaces and $HOME would each be altered by a shell if the tool
    // left them unquoted.
    root = root.parent_path() / "Jean's \"C\" drive $HOME";
    PlantInfectedVolume(*this);
    const TToolRun run = Rescue({root.string()});
    EXPECT_EQ(run.exitCode, 1);
    const std::string prefix = "Nettoyage : scourwell-rescue --clean ";
    const std::size_t at = run.out.find(prefix);
    ASSERT_NE(at, std::string::npos) << run.out;
    const std::string word = run.out.substr(at + prefix.size(), run.out.find('\n', at) - at - prefix.size());
    EXPECT_EQ(AsTheShellReadsIt(word, root.parent_path() / "scratch"), root.string()) << word;
}

}  // namespace
