// Hives that libhivex cannot rewrite, or should not: whatever the hive holds, the tool
// ends by itself, erases no file while the values launching it stay, and leaves the
// hive as it was, so that the next run still finds everything.

#include "hostile_hive.h"
#include "infected_volume.h"

#include <sys/stat.h>

#include <functional>

namespace {

namespace fs = std::filesystem;

// Both name the same file, once as a path below the volume's root and once as Windows writes it.
// Windows and WINDOWS differ in case, so the tool can tie one to the other only by ignoring case.
const std::string kInfected = "Windows/Temp/w.exe";
const std::string kLaunching = "C:\\WINDOWS\\Temp\\w.exe";

// Everything in the hive's folder but the backups: the hive and anything left beside it.
std::map<std::string, std::uintmax_t> ConfigFolder(const fs::path& hive) {
    // Backups are left out because a cleaning may add one before it gives up. Only sizes are kept,
    // so a change of content at equal size does not show here.
    std::map<std::string, std::uintmax_t> sizes;
    for (const auto& entry : fs::directory_iterator(hive.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".bak")) {
            sizes[name] = entry.file_size();
        }
    }
    return sizes;
}

TEST_F(RescueTest, AHiveThatCannotBeChangedSafelyLeavesTheHiveAndEveryFileAsTheyWere) {
    struct Case {
        const char* name;
        std::function<fs::path(RescueTest&)> plant;  // returns the hive
        std::string why;                             // in the report
    };
    // W launches the infected file and is what a cleaning has to remove; `more` holds the values
    // it has to keep.
    const auto withRun = [](RescueTest& test, std::vector<TPlannedValue> more) {
        std::vector<TPlannedValue> values = {{"W", 1, RegistryString(kLaunching)}};
        values.insert(values.end(), more.begin(), more.end());
        return test.PlantHive({{kRunKey, values}});
    };
    const Case cases[] = {
        {"two values share one data cell",
         [&](RescueTest& test) {
             const fs::path hive =
                 withRun(test, {{"Keep", 1, RegistryString("C:\\Program Files\\keep.exe")}});
             // Keep now points at W's cell, so removing one value and keeping the other concern
             // the same bytes. Signal 6 is SIGABRT: a process other than the tool aborts, since
             // the tool still reports and exits with 3.
             ShareDataCell(hive, "W", "Keep");
             return hive;
         },
         "s'est arrêté sur le signal 6"},
        {"a header claiming 2 GB of bins",
         [&](RescueTest& test) {
             // A value kept is written anew, in a bin libhivex adds where the header says the bins end.
             const fs::path hive =
                 withRun(test, {{"Keep", 1, RegistryString("C:\\Program Files\\keep.exe")}});
             // 0x80000000 is 2,147,483,648, so a new bin would land 2 GiB into a small file.
             // Signal 25 is SIGXFSZ on Linux, raised when a write passes the process's file size
             // limit.
             ClaimBins(hive, 0x80000000u);
             return hive;
         },
         "s'est arrêté sur le signal 25"},
        {"a kept value of more than 16,344 bytes",
         [&](RescueTest& test) {
             const fs::path hive = withRun(test, {{"Big", 1, "1234"}});
             // 10,000 letters take 20,000 bytes in UTF-16 and the closing null 2 more: the 20002
             // bytes the report must give.
             StoreAsBigData(hive, "Big", RegistryString(std::string(10000, 'x')));
             return hive;
         },
         "la valeur « Big » de la même clé fait 20002 octets, plus que les 16344"},
        {"a config folder where nothing can be written",
         [&](RescueTest& test) {
             const fs::path hive = withRun(test, {});
             // An immutable folder refuses new, renamed and deleted entries even to root, which
             // plain permissions would not. Where chattr fails, the empty path makes the loop skip
             // the case.
             if (std::system(("chattr +i '" + hive.parent_path().string() + "' 2>/dev/null").c_str()) != 0) {
                 return fs::path();
             }
             return hive;
         },
         "la copie de sauvegarde"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        const fs::path file = Plant(kInfected, kInfectedBytes);
        const fs::path hive = c.plant(*this);
        if (hive.empty()) {
            std::cout << "skipped: this file system has no immutable flag\n";
            continue;
        }
        const std::string before = FileBytes(hive);
        const auto folder = ConfigFolder(hive);

        const TToolRun cleaning = Rescue({"--clean", root.string()});
        // Lifted before the checks, because the flag would also stop remove_all from clearing the
        // volume for the next case.
        std::system(("chattr -i '" + hive.parent_path().string() + "' 2>/dev/null").c_str());

        EXPECT_EQ(cleaning.exitCode, 3) << "every infected file remains\n" << cleaning.out << cleaning.err;
        EXPECT_TRUE(fs::exists(file));
        EXPECT_TRUE(FileBytes(hive) == before) << "the hive changed";
        EXPECT_EQ(ConfigFolder(hive), folder) << "something was left beside the hive";
        EXPECT_NE(cleaning.out.find(c.why), std::string::npos) << cleaning.out;
        EXPECT_TRUE(HasLine(cleaning.out,
                            "Aucun fichier n'a été supprimé (1 fichier contaminé) : la ruche n'a pas pu être "
                            "modifiée, et un fichier effacé laisserait ses clés autorun sans trace de lui."))
            << cleaning.out;
        // This run has no --clean: status 1 and the W line show that the failed cleaning left the
        // launching value readable.
        const TToolRun next = Rescue({root.string()});
        EXPECT_EQ(next.exitCode, 1) << next.out << next.err;
        EXPECT_TRUE(HasLine(next.out, "Clé autorun registry trouvée dans HKLM\\SOFTWARE\\" +
                                          std::string(kRunKey) + " : W = " + kLaunching))
            << next.out;
    }
}

TEST_F(RescueTest, AHiveLargerThan512MiBIsNotRead) {
    Plant(kInfected, kInfectedBytes);
    const fs::path hive = PlantHive({{kRunKey, {{"W", 1, RegistryString(kLaunching)}}}});
    // 600u << 20 is 629,145,600 bytes, which still fits in 32 bits. The folder's sizes are
    // recorded after this, so the enlarged hive is what must remain.
    fs::resize_file(hive, 600u << 20);  // sparse: costs no disk
    const auto folder = ConfigFolder(hive);
    // Both modes use the same volume without replanting, since a refusal changes nothing. The
    // empty output shows that not even the infected file is reported.
    for (const bool clean : {false, true}) {
        SCOPED_TRACE(clean ? "--clean" : "detection");
        const TToolRun run = clean ? Rescue({"--clean", root.string()}) : Rescue({root.string()});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err,
                  "scourwell-rescue : la ruche du registre " + hive.string() +
                      " fait 600 Mio, plus que les 512 Mio qu'une ruche SOFTWARE atteint : elle n'est "
                      "pas lue, rien n'a été fait\n");
    }
    EXPECT_EQ(ConfigFolder(hive), folder);
    EXPECT_TRUE(fs::exists(root / kInfected));
}

}  // namespace
