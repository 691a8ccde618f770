// scourwell-rescue --degats on hostile trees: a folder tree deeper than any path Linux
// takes whole, walked within a few hundred megabytes and a few dozen descriptors (or
// named, with status 2, where the descriptors run out, said as such); and a volume
// named through a link, resolved once and walked as through its real path.

#include "measured_run.h"
#include "rescue_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;

const std::string kDestroyed = "DATA Error [47 0F 94 93 F4 K5]";
// Each level adds two bytes to the path ("d/"), so 12000 levels make about 24,000 bytes, against
// the 4,096 of Linux's PATH_MAX.
constexpr int kDepth = 12000;
#ifdef RESCUE_SANITIZED
constexpr std::size_t kAddressSpace = 0;  // see tests/programs/rescue/CMakeLists.txt
#else
// 384 shifted left by 20 bits is 384 MiB, the address space given to each measured run.
constexpr std::size_t kAddressSpace = std::size_t{384} << 20;
#endif

// A chain of `depth` folders named "d" below `top`, a destroyed document at its bottom,
// made a step at a time relative to the folder above: its path is far over PATH_MAX.
// Removed the same way on leaving.
class TDeepChain {
  public:
    // At most two folder descriptors are open at once, the current folder and the next, whatever
    // the depth. Nothing is thrown on failure: fd becomes -1, the loop ends and made_ stays false,
    // so a test must check Made() before relying on the chain.
    TDeepChain(const fs::path& top, int depth) : top_(top), depth_(depth) {
        int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 0; fd >= 0 && level < depth; ++level) {
            ::mkdirat(fd, "d", 0755);
            // This also tells whether the mkdirat before it worked, as its result is not looked
            // at. O_NOFOLLOW makes a link named "d" an error instead of a way out of the chain.
            const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            ::close(fd);
            fd = next;
        }
        const int file = fd >= 0 ? ::openat(fd, "fond.doc", O_WRONLY | O_CREAT | O_CLOEXEC, 0644) : -1;
        // A short write counts as a failure, since a document holding part of the text would not
        // be the one the test expects.
        made_ = file >= 0 && ::write(file, kDestroyed.data(), kDestroyed.size()) ==
                                 static_cast<ssize_t>(kDestroyed.size());
        if (file >= 0) {
            ::close(file);
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // A local chain is destroyed when the test's body ends, before the fixture is torn down, so
    // the fixture does not meet the deep tree.
    ~TDeepChain() {
        int fd = ::open(top_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int level = 0;
        // level counts the steps really taken, so a chain whose making stopped halfway is removed
        // too. The depth is tested first, so no descriptor is opened beyond the last level.
        for (int next; level < depth_ && (next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_NOFOLLOW)) >= 0;
             ++level) {
            ::close(fd);
            fd = next;
        }
        ::unlinkat(fd, "fond.doc", 0);
        // A folder can be removed only when empty, and by its name in its parent. Hence the climb:
        // open "..", leave the lower folder, then remove "d" from above.
        for (; level > 0; --level) {
            const int up = ::openat(fd, "..", O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = up;
            ::unlinkat(fd, "d", AT_REMOVEDIR);
        }
        ::close(fd);
    }
    // A copy would remove the same folders a second time when destroyed.
    TDeepChain(const TDeepChain&) = delete;
    TDeepChain& operator=(const TDeepChain&) = delete;
    bool Made() const { return made_; }

  private:
    fs::path top_;
    int depth_;
    bool made_ = false;
};

// Repeated("d/", 3) gives "d/d/d/": the closing separator lets a file name be appended directly.
std::string Repeated(const std::string& step, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += step;
    }
    return text;
}

TEST_F(RescueTest, DegatsWalksATreeDeeperThanAnyPathWithinBoundsOrNamesWhatItCouldNotOpen) {
    PlantHive({});
    Plant("racine.pdf", kDestroyed);
    Plant("Windows/Temp/a.txt", "");
    const TDeepChain chain(root / "Windows/Temp", kDepth);
    ASSERT_TRUE(chain.Made());
    const std::string deepWindows = "C:\\Windows\\Temp\\" + Repeated("d\\", kDepth) + "fond.doc";
    const std::string deepMounted = root.string() + "/Windows/Temp/" + Repeated("d/", kDepth) + "fond.doc";
    const std::string rootLine =
        "Document détruit par le virus : C:\\racine.pdf (" + root.string() + "/racine.pdf)";
    struct Case {
        const char* name;
        std::size_t openFiles;
        int exitCode;
        std::string closing;
    };
    // Two destroyed documents are planted, racine.pdf at the root and fond.doc at the bottom of
    // the chain. With 16 descriptors the second is out of reach, so the count falls to 1 and one
    // folder is named.
    const Case cases[] = {
        {"a descriptor for every level allowed: the whole tree, in bounded memory", 16384, 0,
         "Documents détruits par le virus : 2."},
        {"64 descriptors: the whole tree", 64, 0, "Documents détruits par le virus : 2."},
        {"16 descriptors: its deepest part named", 16, 2,
         "Documents détruits par le virus : 1, 1 dossier non parcouru."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TMeasuredRun run = RunMeasured(RESCUE_PATH, {"--signatures", signatures, "--degats", root},
                                             root.parent_path() / "scratch", kAddressSpace, c.openFiles);
        // After a death by signal the status and output mean nothing, so this ends the whole test
        // instead of going on to the next case.
        ASSERT_EQ(run.signal, 0) << run.err;
        // The output is cut to 2000 characters in messages because a single line can hold the deep
        // path twice, some 48,000 characters.
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err << run.out.substr(0, 2000);
        const std::vector<std::string> lines = Lines(run.out);
        EXPECT_TRUE(HasLine(run.out, rootLine)) << run.out.substr(0, 2000);
        EXPECT_EQ(lines.empty() ? "" : lines.back(), c.closing);
        const bool deepFound =
            HasLine(run.out, "Document détruit par le virus : " + deepWindows + " (" + deepMounted + ")");
        // Checked both ways: a run with status 0 must list the deep document, and a run with
        // status 2 must not claim it.
        EXPECT_EQ(deepFound, c.exitCode == 0);
        if (c.exitCode != 0) {
            // Exactly one line is wanted: the folder where the walk stopped stands for all the
            // levels below it.
            const auto named = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.starts_with(
                           "Dossier non parcouru (trop de fichiers ouverts) : C:\\Windows\\Temp\\d\\") &&
                       line.ends_with(")");
            });
            EXPECT_EQ(named, 1) << run.out.substr(0, 2000);
        }
    }
}

TEST_F(RescueTest, DegatsOnAVolumeNamedThroughALinkFindsWhatItsRealPathGives) {
    PlantHive({});
    Plant("racine.pdf", kDestroyed);
    Plant("Users/Jean/Documents/lettre.doc", kDestroyed + "\r\n");
    // The link sits beside the root, not in it, so the walk cannot meet it as part of the volume.
    const fs::path link = root.parent_path() / "lien";
    fs::create_directory_symlink(root, link);

    const TToolRun real = Rescue({"--degats", root.string()});
    const TToolRun named = Rescue({"--degats", link.string()});

    // The closing count also starts with "Document", so it is compared along with the findings.
    const auto findings = [](const std::string& out) {
        std::vector<std::string> found;
        for (const std::string& line : Lines(out)) {
            if (line.starts_with("Document") || line.starts_with("Dossier")) {
                found.push_back(line);
            }
        }
        return found;
    };
    EXPECT_EQ(real.exitCode, 0) << real.out;
    EXPECT_EQ(named.exitCode, real.exitCode) << named.out;
    EXPECT_EQ(findings(named.out), findings(real.out)) << named.out;
    // The path in parentheses goes through root even though the tool was given the link.
    EXPECT_TRUE(
        HasLine(named.out, "Document détruit par le virus : C:\\Users\\Jean\\Documents\\lettre.doc (" +
                               root.string() + "/Users/Jean/Documents/lettre.doc)"))
        << named.out;
    EXPECT_TRUE(HasLine(named.out, "Documents détruits par le virus : 2.")) << named.out;
}

}  // namespace
