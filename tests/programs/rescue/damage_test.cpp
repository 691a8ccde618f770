// scourwell-rescue --degats on a real NTFS volume (mkntfs, ntfs-3g): the documents the
// worm's payload destroyed, in a profile and at the volume's root, named as Windows
// names them; what is not destroyed, what a link leads to and what is mounted over the
// volume are not named; nothing changes, and the mount passed over makes the exit
// status 2.

#include "ntfs_mount.h"
#include "rescue_fixture.h"

#include <sys/mount.h>

#include <algorithm>
#include <fstream>

namespace {

namespace fs = std::filesystem;

const std::string kDestroyed = "DATA Error [47 0F 94 93 F4 K5]";

// The tree's state without its access and change times: ntfs-3g moves a file's access
// time when the state itself is read (it does not know O_NOATIME), and with it the
// change time.
TTreeState Contents(const fs::path& root) {
    TTreeState state = TreeState(root);
    for (auto& [name, entry] : state) {
        entry.atime = entry.ctime = 0;
    }
    return state;
}

TEST_F(RescueTest, DegatsNamesEachDestroyedDocumentOfTheVolumeAndNothingElse) {
    if (const std::string why = NtfsUnavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    TNtfsMount ntfs(root.parent_path() / "ntfs.img", root, root.parent_path());
    ASSERT_TRUE(ntfs.Mounted()) << ntfs.Why();
    PlantHive({});
    Plant("racine.pdf", kDestroyed + "\n");
    Plant("Users/Jean Dupont/Documents/lettre.doc", kDestroyed + "\r\n");
    Plant("Users/Jean Dupont/Documents/Compta 2026/bilan.xls", kDestroyed);
    Plant("Users/Jean Dupont/Documents/notes.txt", kDestroyed);
    Plant("Users/Jean Dupont/Documents/deux.doc", kDestroyed + "\r\n\r\n");
    Plant("Users/Jean Dupont/Documents/change.doc", "DATA Error [47 0F 94 93 F4 K6]");
    Plant("Users/Jean Dupont/Documents/cite.doc", "Le ver a écrit " + kDestroyed + " partout.");
    Plant("Users/Jean Dupont/Documents/vide.doc", "");
    Plant("Users/Jean Dupont/Documents/autre.doc", std::string(31, 'x'));
    // Off the volume: reached only through a link, or mounted over a folder of it.
    const fs::path outside = root.parent_path() / "dehors";
    fs::create_directories(outside);
    std::ofstream(outside / "cache.doc") << kDestroyed;
    fs::create_directory_symlink(outside, root / "Users/Jean Dupont/raccourci");
    fs::create_symlink(outside / "cache.doc", root / "lien.doc");
    fs::create_directories(root / "Users/Marie");
    ASSERT_EQ(::mount(outside.c_str(), (root / "Users/Marie").c_str(), nullptr, MS_BIND, nullptr), 0);
    const TTreeState before = Contents(root);

    const TToolRun run = Rescue({"--degats", root.string()});
    const TTreeState after = Contents(root);
    ::umount2((root / "Users/Marie").c_str(), 0);
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    std::vector<std::string> named;
    for (const std::string& line : Lines(run.out)) {
        if (line.starts_with("Document détruit par le virus : ")) {
            named.push_back(line);
        }
    }
    const std::string volume = root.string();
    const std::string profile = "C:\\Users\\Jean Dupont\\Documents\\";
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, (std::vector<std::string>{
                         "Document détruit par le virus : " + profile + "Compta 2026\\bilan.xls (" + volume +
                             "/Users/Jean Dupont/Documents/Compta 2026/bilan.xls)",
                         "Document détruit par le virus : " + profile + "lettre.doc (" + volume +
                             "/Users/Jean Dupont/Documents/lettre.doc)",
                         "Document détruit par le virus : " + profile +
                             "notes.txt (extension que le virus ne vise pas : le fichier a pu être renommé "
                             "depuis) (" +
                             volume + "/Users/Jean Dupont/Documents/notes.txt)",
                         "Document détruit par le virus : C:\\racine.pdf (" + volume + "/racine.pdf)",
                     }))
        << run.out;
    EXPECT_TRUE(
        HasLine(run.out, "Point de montage, non analysé : C:\\Users\\Marie (" + volume + "/Users/Marie)"))
        << run.out;
    EXPECT_TRUE(HasLine(run.out, "Documents détruits par le virus : 4, 1 point de montage non parcouru."))
        << run.out;
    EXPECT_EQ(Differences(before, after), "");
}

TEST_F(RescueTest, WithoutDegatsNoDocumentIsLookedFor) {
    PlantHive({});
    Plant("Users/Jean/Documents/lettre.doc", kDestroyed);
    const TToolRun run = Rescue({root.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find("détruit"), std::string::npos) << run.out;
}

}  // namespace
