// A small hive can make libhivex produce far more text than it holds: values sharing
// one record that claims megabytes. The tool reads within its bounds, says what it did
// not read, ends by itself with status 2, and a cleaning then erases no file (status 3:
// the infected file remains).

#include "hostile_hive.h"
#include "infected_volume.h"
#include "measured_run.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;

const std::string kLaunching = "C:\\WINDOWS\\Temp\\w.exe";
#ifdef RESCUE_SANITIZED
constexpr bool kMeasured = false;  // see tests/programs/rescue/CMakeLists.txt
#else
constexpr bool kMeasured = true;
#endif
constexpr long kMostKiB = 64 * 1024;
// So that a run that grows fails alone; none under the sanitizers.
constexpr std::size_t kAddressSpace = kMeasured ? std::size_t{1} << 30 : 0;

// The end of a long report, for a failure's message.
std::string Tail(const std::string& text) {
    return text.substr(text.size() - std::min<std::size_t>(text.size(), 1500));
}

TEST_F(RescueTest, ValuesClaimingMegabytesAreReadWithinBoundsAndNoFileIsErased) {
    struct Case {
        const char* name;
        int values;
        std::function<void(const fs::path& hive, const std::vector<std::string>& names)> share;
        std::string line;  // ends a line naming one of them
    };
    const Case cases[] = {
        {"300 values each claiming 8 MB of one shared big-data record", 300,
         [](const fs::path& hive, const std::vector<std::string>& names) {
             ShareBigDataRecord(hive, names, 7'990'000);  // libhivex reads up to 8,000,000 bytes
         },
         " : v299 (plus de 32 767 caractères, plus long qu'une ligne de commande de Windows)"},
        {"600 values of 32,767 characters from one cell", 600,
         [](const fs::path& hive, const std::vector<std::string>& names) {
             std::string text;
             for (int i = 0; i < 32767; ++i) {
                 text += std::string("x\0", 2);
             }
             ShareOneDataCell(hive, names, text);
         },
         " valeurs non lues : la ruche a déjà fourni les 4 Mio de texte que l'outil en lit au plus)"},
    };
    const fs::path scratch = root.parent_path() / "scratch";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        const fs::path file = Plant("Windows/Temp/w.exe", kInfectedBytes);
        std::vector<TPlannedValue> values = {{"W", 1, RegistryString(kLaunching)}};
        std::vector<std::string> names;
        for (int i = 0; i < c.values; ++i) {
            names.push_back(std::string(1, 'v').append(std::to_string(i)));
            values.push_back({names.back(), 1, RegistryString("x")});
        }
        const fs::path hive = PlantHive({{kRunKey, values}});
        c.share(hive, names);
        const std::string before = FileBytes(hive);

        const TMeasuredRun detection =
            RunMeasured(RESCUE_PATH, {"--signatures", signatures, root}, scratch, kAddressSpace);
        EXPECT_EQ(detection.exitCode, 2) << detection.err << " signal " << detection.signal;
        EXPECT_TRUE(!kMeasured || detection.peakKiB < kMostKiB) << detection.peakKiB << " KiB";
        EXPECT_TRUE(HasLine(detection.out, "Clé autorun registry trouvée dans HKLM\\SOFTWARE\\" +
                                               std::string(kRunKey) + " : W = " + kLaunching))
            << Tail(detection.out);
        EXPECT_TRUE(HasLineEnding(detection.out, c.line)) << Tail(detection.out);
        EXPECT_NE(detection.out.find(" valeurs autorun illisibles"), std::string::npos);

        const TMeasuredRun cleaning =
            RunMeasured(RESCUE_PATH, {"--signatures", signatures, "--clean", root}, scratch, kAddressSpace);
        EXPECT_EQ(cleaning.exitCode, 3) << "the infected file remains\n"
                                        << cleaning.err << " signal " << cleaning.signal;
        EXPECT_TRUE(!kMeasured || cleaning.peakKiB < kMostKiB) << cleaning.peakKiB << " KiB";
        EXPECT_TRUE(fs::exists(file));
        EXPECT_TRUE(FileBytes(hive) == before) << "the hive changed";
        EXPECT_TRUE(HasLine(cleaning.out, kNothingErasedForWhatWasNotRead)) << Tail(cleaning.out);
    }
}

// A little-endian 32-bit word written into a file at `offset`.
void WriteWord(const fs::path& file, std::streamoff offset, std::uint32_t word) {
    std::ofstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(offset);
    for (int i = 0; i < 4; ++i) {
        out.put(static_cast<char>((word >> (8 * i)) & 0xFF));
    }
}

// Where a hive's base block gives the length of the bins that follow it.
constexpr std::streamoff kBinsLength = 0x28;

TEST_F(RescueTest, RunningOutOfMemoryEndsTheRunWithALineAndStatus2) {
    if (!kMeasured) {
        GTEST_SKIP() << "the sanitizers need more address space than the bound this test sets";
    }
    const fs::path hive = PlantHive({});
    // A hive that declares 200 MiB of bins (sparse: costs no disk, under the 512 MiB a
    // hive may hold), all of which the tool reads.
    fs::resize_file(hive, 200u << 20);
    WriteWord(hive, kBinsLength, (200u << 20) - 0x1000);
    const TMeasuredRun run = RunMeasured(RESCUE_PATH, {"--signatures", signatures, root},
                                         root.parent_path() / "scratch", 100u << 20);
    EXPECT_EQ(run.exitCode, 2) << run.err << " signal " << run.signal;
    EXPECT_EQ(
        run.err,
        "scourwell-rescue : arrêt avant la fin (pas assez de mémoire) : le rapport ci-dessus est incomplet "
        "et rien d'autre n'a été fait\n");
}

// Windows grows a hive's file ahead of its hive; a file padded with zeros to near the
// most a hive may hold, taking no room on the disk, costs what its hive does: the
// detection and the cleaning stay small, the backup holds the file byte for byte in no
// more room than it took, and the new hive is the hive without the value.
TEST_F(RescueTest, AHivePaddedWithZerosCostsWhatItsHiveDoes) {
    constexpr std::uintmax_t kPadded = 511u << 20;
    const fs::path file = Plant("Windows/Temp/w.exe", kInfectedBytes);
    const fs::path hive = PlantHive({{kRunKey, {{"W", 1, RegistryString(kLaunching)}}}});
    const std::string unpadded = FileBytes(hive);
    fs::resize_file(hive, kPadded);  // holes only
    const fs::path scratch = root.parent_path() / "scratch";

    const TMeasuredRun detection =
        RunMeasured(RESCUE_PATH, {"--signatures", signatures, root}, scratch, kAddressSpace);
    EXPECT_EQ(detection.exitCode, 1) << detection.err << " signal " << detection.signal;
    EXPECT_TRUE(!kMeasured || detection.peakKiB < kMostKiB) << detection.peakKiB << " KiB";

    const TMeasuredRun cleaning =
        RunMeasured(RESCUE_PATH, {"--signatures", signatures, "--clean", root}, scratch, kAddressSpace);
    EXPECT_EQ(cleaning.exitCode, 1) << cleaning.out << cleaning.err << " signal " << cleaning.signal;
    EXPECT_TRUE(!kMeasured || cleaning.peakKiB < kMostKiB) << cleaning.peakKiB << " KiB";
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(HiveListing(hive, kRunKey).out, "");
    EXPECT_LT(fs::file_size(hive), std::uintmax_t{1} << 20);

    std::vector<fs::path> backups;
    for (const auto& entry : fs::directory_iterator(hive.parent_path())) {
        if (entry.path().extension() == ".bak") {
            backups.push_back(entry.path());
        }
    }
    ASSERT_EQ(backups.size(), 1u);
    struct stat backup {};
    ASSERT_EQ(::stat(backups[0].c_str(), &backup), 0);
    EXPECT_EQ(static_cast<std::uintmax_t>(backup.st_size), kPadded);
    EXPECT_LT(backup.st_blocks * 512, 1 << 20) << "the backup's zeros take room on the disk";
    std::ifstream in(backups[0], std::ios::binary);
    std::string block(unpadded.size(), '\0');
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    EXPECT_TRUE(block == unpadded) << "the backup does not start with the hive as it was";
    bool zeros = true;
    block.assign(1 << 20, '\0');
    while (zeros) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) {
            break;
        }
        zeros = block.find_first_not_of('\0') >= got;
    }
    EXPECT_TRUE(zeros) << "the backup's padding is not the file's";
}

TEST_F(RescueTest, ATerabyteSparseFileIsScannedByItsDataOnly) {
    PlantHive({});
    const fs::path file = Plant("Windows/Temp/huge.bin", "");
    fs::resize_file(file, std::uintmax_t{1} << 40);  // holes only, on any file system that keeps them
    std::ofstream(file, std::ios::in | std::ios::out | std::ios::binary)
            .seekp((std::streamoff{1} << 40) - 4096)
        << kInfectedBytes;
    // A full read of a terabyte of holes takes minutes; `timeout` ends it after 20 s.
    const TToolRun run = RunProgram("/usr/bin/timeout", {"20", RESCUE_PATH, "--signatures", signatures, root},
                                    root.parent_path() / "scratch");
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_TRUE(HasLine(
        run.out, "Virus Blackmal.Test trouvé dans C:\\Windows\\Temp\\huge.bin (" + file.string() + ")"))
        << run.out;
}

}  // namespace
