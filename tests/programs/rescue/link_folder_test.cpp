// A folder the tool scans that is a symbolic link (how ntfs-3g shows a junction) is
// not followed: it may lead off the volume. It is named as not analysed, as a mount
// point is, and gives status 2; the links Windows itself makes on the way to the
// folders (Documents and Settings, a profile's Local Settings) are passed over.

#include "infected_volume.h"

namespace {

namespace fs = std::filesystem;

TEST_F(RescueTest, AScannedFolderThatIsALinkIsNamedAsNotAnalysed) {
    struct Case {
        const char* name;
        std::string link;  // below the volume's root
        std::string line;  // before " (<mounted>)"
    };
    const Case cases[] = {
        {"the Windows folder's Temp", "Windows/Temp", "Lien symbolique, non analysé : C:\\Windows\\Temp\\"},
        {"a profile's Temp", "Users/bob/AppData/Local/Temp",
         "Lien symbolique, non analysé : C:\\Users\\bob\\AppData\\Local\\Temp\\"},
        {"the system32 folder", "Windows/system32", "Lien symbolique, non analysé : C:\\Windows\\system32\\"},
    };
    const fs::path elsewhere = root.parent_path() / "elsewhere";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        fs::remove_all(elsewhere);
        fs::create_directories(elsewhere);
        PlantHive({});
        fs::create_directories((root / c.link).parent_path());
        fs::create_directory_symlink(elsewhere, root / c.link);

        const TToolRun run = Rescue({root.string()});

        EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
        EXPECT_TRUE(HasLine(run.out, c.line + " (" + (root / c.link).string() + ")")) << run.out;
        EXPECT_TRUE(HasLineEnding(run.out, ", 1 lien symbolique non analysé.")) << run.out;
    }
}

TEST_F(RescueTest, TheLinksWindowsMakesOnTheWayToTheFoldersAreNotReported) {
    PlantHive({});
    fs::create_directories(root / "Users/bob/AppData/Local/Temp");
    fs::create_directory_symlink("C:\\Users", root / "Documents and Settings");
    fs::create_directory_symlink("C:\\Users\\bob\\AppData\\Local", root / "Users/bob/Local Settings");
    fs::create_directory_symlink("C:\\Users\\Default", root / "Users/Default User");

    const TToolRun run = Rescue({root.string()});

    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
}

}  // namespace
