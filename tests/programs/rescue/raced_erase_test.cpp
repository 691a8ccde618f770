// A cleaning erases the file it scanned or nothing: another process renaming entries of
// the volume between any two steps of the erase never makes it erase another file, nor
// say an erase that did not happen. The racer acts at exact steps: the tool is traced,
// and each system call of its erase is raced in a run of its own. What it moved aside
// and did not erase goes back, or is said where it is; a file with another name is said
// to keep its data there.

#include "ntfs_mount.h"
#include "rescue_fixture.h"
#include "traced_run.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <sys/xattr.h>

#include <array>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;

const std::string kCleanBytes = "MZ a clean program";
const std::string kInfected = "Windows/Temp/w.exe";
const std::string kFileLine = "Virus Blackmal.Test trouvé dans C:\\Windows\\Temp\\w.exe (";
constexpr char kAsidePrefix[] = ".scourwell-effacement-";
constexpr char kNotTheFileScanned[] =
    " ( impossible de supprimer le fichier : ce n'est plus le fichier analysé, il a été remplacé ou modifié "
    "depuis";

// Swaps the names of two entries. The tool is stopped meanwhile, so that to it the swap is
// one step, as renameat2's RENAME_EXCHANGE would make it (ntfs-3g does not take that flag).
void Swap(const fs::path& a, const fs::path& b) {
    const fs::path between = b.parent_path() / ".swapping";
    std::error_code error;
    fs::rename(a, between, error);
    fs::rename(b, a, error);
    fs::rename(between, b, error);
}

// Whether the call is a write of the report holding `part`.
bool Writes(const TCallEntry& call, const std::string& part) {
    return call.number == SYS_write && call.args[0] == 1 && call.Text(1, 2).find(part) != std::string::npos;
}

// Whether the call moves the entry `name` with renameat2 (into the folder aside, or back;
// on ntfs-3g, which refuses its flag, before the call the tool falls back on).
bool Renames(const TCallEntry& call, const std::string& name) {
    return call.number == SYS_renameat2 && call.Text(1) == name;
}

// What the tree holds after a run: how many files hold the infected and the clean bytes,
// and the entries left aside.
struct TLeft {
    int infected = 0;
    int clean = 0;
    std::vector<std::string> aside;
};

TLeft Left(const fs::path& root) {
    TLeft left;
    for (const auto& [name, entry] : TreeState(root)) {
        left.infected += entry.kind == "file" && entry.bytes == kInfectedBytes ? 1 : 0;
        left.clean += entry.kind == "file" && entry.bytes == kCleanBytes ? 1 : 0;
        if (name.find(kAsidePrefix) != std::string::npos) {
            left.aside.push_back(name);
        }
    }
    return left;
}

class RescueRaceTest : public RescueTest {
  protected:
    // The volume every race starts from, afresh: the infected file, a clean file of the
    // same name in another folder, a link to that folder, and a value launching the file.
    void PlantRace() {
        for (const char* planted : {"Windows", "Program Files", "Users"}) {
            fs::remove_all(root / planted);
        }
        Plant(kInfected, kInfectedBytes);
        Plant("Program Files/Outil/w.exe", kCleanBytes);
        fs::create_directory_symlink(root / "Program Files/Outil", root / "Program Files/Lien");
        PlantHive({{kRunKey, {{"W", 1, RegistryString("C:\\WINDOWS\\Temp\\w.exe")}}}});
    }

    TToolRun Traced(const std::function<TTraceNext(const TCallEntry&)>& onEntry) {
        return RunTraced(RESCUE_PATH, {"--signatures", signatures, "--clean", root},
                         root.parent_path() / "scratch", onEntry);
    }

    // The race's volume planted afresh, in the test's folder or, for `onNtfs`, on a real
    // NTFS volume mounted there and held by `ntfs`; what keeps NTFS from here, or "".
    std::string PlantRaceOn(bool onNtfs, std::unique_ptr<TNtfsMount>& ntfs) {
        if (onNtfs) {
            if (std::string why = NtfsUnavailable(); !why.empty()) {
                return why;
            }
            ntfs = std::make_unique<TNtfsMount>(root.parent_path() / "ntfs.img", root, root.parent_path());
            if (!ntfs->Mounted()) {
                return ntfs->Why();
            }
        }
        PlantRace();
        return "";
    }
};

TEST_F(RescueRaceTest, NoRenameBetweenTwoStepsOfTheEraseMakesItEraseAnotherFileOrSayAnEraseThatDidNotHappen) {
    struct Case {
        const char* name;
        std::string a, b;  // swapped at the step raced
    };
    const Case cases[] = {
        {"the file with a clean file of its name elsewhere", kInfected, "Program Files/Outil/w.exe"},
        {"its folder with a folder holding a clean file of its name", "Windows/Temp", "Program Files/Outil"},
        {"its folder with a link to a folder holding a clean file of its name", "Windows/Temp",
         "Program Files/Lien"},
    };
    for (const Case& c : cases) {
        // Step n is the n-th call the tool makes once it has said its value removed, the
        // last thing before the erase; the steps run out when the file's line comes first.
        bool reachedTheLine = false;
        int erased = 0;
        int kept = 0;
        for (int step = 0; !reachedTheLine && step < 100; ++step) {
            SCOPED_TRACE(std::string(c.name) + ", swapped before call " + std::to_string(step));
            PlantRace();
            bool started = false;
            int calls = 0;
            const TToolRun run = Traced([&](const TCallEntry& call) {
                if (!started) {
                    started = Writes(call, "( clé autorun registry supprimée )");
                } else if (Writes(call, kFileLine)) {
                    reachedTheLine = calls <= step;
                    return TTraceNext::Release;
                } else if (calls++ == step) {
                    Swap(root / c.a, root / c.b);
                }
                return TTraceNext::Go;
            });
            ASSERT_TRUE(started) << run.out << run.err;
            const TLeft left = Left(root);
            const bool saidErased = HasLineEnding(run.out, ") ( fichier contaminé supprimé )");
            EXPECT_EQ(left.clean, 1) << "the clean file is erased\n" << run.out;
            EXPECT_EQ(saidErased, left.infected == 0) << "the report says what was done\n" << run.out;
            EXPECT_EQ(run.exitCode, saidErased ? 1 : 3) << run.out << run.err;
            EXPECT_EQ(left.aside, std::vector<std::string>{}) << "nothing is left aside";
            erased += saidErased ? 1 : 0;
            kept += saidErased ? 0 : 1;
        }
        EXPECT_TRUE(reachedTheLine) << c.name << ": the steps did not run out";
        // Both outcomes come: a swap before the move keeps the file, one after it does not.
        EXPECT_GT(kept, 0) << c.name;
        EXPECT_GT(erased, 0) << c.name;
    }
}

TEST_F(RescueRaceTest, AnEntryMovedAsideThatIsNotTheFileScannedGoesBackOrIsSaidWhereItIs) {
    struct Case {
        const char* name;
        bool ntfs;            // on a real NTFS volume (ntfs-3g takes no RENAME_NOREPLACE)
        bool takenMeanwhile;  // a file is put at its name before it goes back
    };
    const Case cases[] = {
        {"put back", false, false},
        {"its name taken meanwhile", false, true},
        {"put back on NTFS", true, false},
        {"its name taken meanwhile on NTFS", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TNtfsMount> ntfs;
        if (const std::string why = PlantRaceOn(c.ntfs, ntfs); !why.empty()) {
            GTEST_SKIP() << "no NTFS volume here for the rows left: " << why;
        }
        const fs::path infected = root / kInfected;
        const fs::path clean = root / "Program Files/Outil/w.exe";
        int moves = 0;
        const TToolRun run = Traced([&](const TCallEntry& call) {
            if (!Renames(call, "w.exe")) {
                return TTraceNext::Go;
            }
            if (++moves == 1) {
                Swap(infected, clean);  // the clean file is what the tool moves aside
            } else if (c.takenMeanwhile && moves == 2) {
                std::ofstream(infected) << "put there meanwhile";
            }
            return TTraceNext::Go;
        });

        EXPECT_EQ(run.exitCode, 3) << "the infected file remains\n" << run.out << run.err;
        EXPECT_EQ(FileBytes(clean), kInfectedBytes) << "the file scanned, under the other name, is left";
        const TLeft left = Left(root);
        EXPECT_EQ(left.clean, 1);
        if (!c.takenMeanwhile) {
            EXPECT_EQ(FileBytes(infected), kCleanBytes);
            EXPECT_TRUE(HasLine(run.out, kFileLine + infected.string() + ")" + kNotTheFileScanned + " )"))
                << run.out;
            EXPECT_EQ(left.aside, std::vector<std::string>{});
            continue;
        }
        EXPECT_EQ(FileBytes(infected), "put there meanwhile");
        ASSERT_EQ(left.aside.size(), 2u) << "the folder aside and the file in it";
        const fs::path stranded = root / left.aside[1];
        EXPECT_EQ(FileBytes(stranded), kCleanBytes);
        EXPECT_TRUE(HasLine(run.out, kFileLine + infected.string() + ")" + kNotTheFileScanned +
                                         " ; le fichier n'a pas pu être remis à sa place : il est dans " +
                                         stranded.lexically_normal().string() + " )"))
            << run.out;
    }
}

TEST_F(RescueRaceTest, AFileWithAnotherNameLosesTheNameFoundAndIsSaidToKeepItsData) {
    struct Case {
        const char* name;
        bool ntfs;
    };
    for (const Case& c : {Case{"in a folder", false}, Case{"on NTFS", true}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TNtfsMount> ntfs;
        if (const std::string why = PlantRaceOn(c.ntfs, ntfs); !why.empty()) {
            GTEST_SKIP() << "no NTFS volume here for the rows left: " << why;
        }
        const fs::path infected = root / kInfected;
        const fs::path other = root / "Users/Public/copie.exe";
        fs::create_directories(other.parent_path());
        fs::create_hard_link(infected, other);

        const TToolRun run = Rescue({"--clean", root.string()});

        EXPECT_EQ(run.exitCode, 3) << "the data remains\n" << run.out << run.err;
        EXPECT_FALSE(fs::exists(infected));
        EXPECT_EQ(FileBytes(other), kInfectedBytes);
        EXPECT_TRUE(
            HasLine(run.out, kFileLine + infected.string() +
                                 ") ( nom du fichier contaminé supprimé, mais ses données restent sous "
                                 "un autre nom : supprimez-le manuellement )"))
            << run.out;
        EXPECT_TRUE(HasLineStarting(run.out, "Bilan : 1 fichier analysé, 1 fichier contaminé (0 supprimé)"))
            << run.out;
        EXPECT_EQ(Left(root).aside, std::vector<std::string>{});
    }
}

TEST_F(RescueRaceTest, OnNtfsAFileMarkedReadOnlyIsErasedThroughTheFolderAside) {
    std::unique_ptr<TNtfsMount> ntfs;
    if (const std::string why = PlantRaceOn(true, ntfs); !why.empty()) {
        GTEST_SKIP() << "no NTFS volume here: " << why;
    }
    const fs::path infected = root / kInfected;
    std::array<unsigned char, 4> word{};
    ASSERT_EQ(::getxattr(infected.c_str(), "system.ntfs_attrib_be", word.data(), word.size()), 4);
    word[3] |= 1;  // FILE_ATTRIBUTE_READONLY
    ASSERT_EQ(::setxattr(infected.c_str(), "system.ntfs_attrib_be", word.data(), word.size(), 0), 0);

    const TToolRun run = Rescue({"--clean", root.string()});

    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_FALSE(fs::exists(infected));
    EXPECT_TRUE(HasLine(run.out, kFileLine + infected.string() + ") ( fichier contaminé supprimé )"))
        << run.out;
    const TLeft left = Left(root);
    EXPECT_EQ(left.clean, 1);
    EXPECT_EQ(left.aside, std::vector<std::string>{});
}

}  // namespace
