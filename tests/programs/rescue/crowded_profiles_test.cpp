// A profiles folder that a stranger filled with entries: finding each profile's
// temporary folder costs what listing the folder costs, not memory for every entry.

#include "infected_volume.h"
#include "measured_run.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

#ifdef RESCUE_SANITIZED
constexpr bool kMeasured = false;  // the sanitizers' own memory would be measured
#else
constexpr bool kMeasured = true;
#endif

TEST_F(RescueTest, AProfilesFolderOfManyEntriesCostsNoMemoryForEach) {
    PlantHive({});
    const fs::path infected = Plant("Users/jean/AppData/Local/Temp/w.exe", kInfectedBytes);
    const fs::path crowded = root / "Users";
    const int folder = ::open(crowded.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    constexpr int kEntries = 100'000;
    for (int i = 0; i < kEntries; ++i) {
        const std::string name = "entry-with-a-long-enough-name-" + std::to_string(i);
        const int file = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(file, 0) << name;
        ::close(file);
    }
    ::close(folder);

    const TMeasuredRun run =
        RunMeasured(RESCUE_PATH, {"--signatures", signatures, root}, root.parent_path() / "scratch", 0);

    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("C:\\Users\\jean\\AppData\\Local\\Temp\\w.exe"), std::string::npos) << run.out;
    EXPECT_TRUE(!kMeasured || run.peakKiB < 16 * 1024) << run.peakKiB << " KiB";
}

}  // namespace
