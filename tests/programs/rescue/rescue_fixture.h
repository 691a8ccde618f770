#pragma once
// A Windows volume built in a private temp folder for each test (files, folders and
// a SOFTWARE hive made through libhivex), and the real scourwell-rescue run on it.

#include "hive_builder.h"
#include "tool_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The Run key's two views in the SOFTWARE hive.
inline constexpr char kRunKey[] = "Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char kWowRunKey[] = "Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
// The signature the tests' signature file holds, and bytes it finds.
inline constexpr char kVirusName[] = "Blackmal.Test";
extern const std::string kInfectedBytes;
// What a cleaning says when part of the Run keys could not be read and one file was found.
inline constexpr char kNothingErasedForWhatWasNotRead[] =
    "Aucun fichier n'a été supprimé (1 fichier contaminé) : une clé ou une valeur autorun n'a pas pu être "
    "lue, "
    "et un fichier effacé pourrait y laisser une valeur qui le lance.";

// Everything about one entry of a tree that a change would show: its kind, mode,
// size, its three times to the nanosecond, and a file's bytes.
struct TEntryState {
    std::string kind;
    unsigned mode = 0;
    long long size = 0;
    long long atime = 0, mtime = 0, ctime = 0;
    std::string bytes;
    bool operator==(const TEntryState&) const = default;
};
using TTreeState = std::map<std::string, TEntryState>;

// The state of every entry below `root`, read without changing any access time.
TTreeState TreeState(const std::filesystem::path& root);

class RescueTest : public ::testing::Test {
  public:
    void SetUp() override;
    void TearDown() override;

    // A file below the volume's root holding `bytes`, with its parent folders.
    std::filesystem::path Plant(const std::string& relative, const std::string& bytes);
    // The volume's SOFTWARE hive at `relative` (the Windows folder's hive by default),
    // holding `systemRoot` as SystemRoot, and `keys`.
    std::filesystem::path PlantHive(const std::vector<TPlannedKey>& keys,
                                    const std::string& relative = "Windows/System32/config/SOFTWARE",
                                    const std::string& systemRoot = "C:\\WINDOWS");
    // Every access time below the root set well before the modification time, so that
    // any read of the tree would move it, whatever the mount's atime policy.
    void AgeAccessTimes();

    // Runs scourwell-rescue with `args`, the tests' signature file given first.
    TToolRun Rescue(const std::vector<std::string>& args);
    // Runs scourwell-rescue with `args` alone.
    TToolRun RescueAlone(const std::vector<std::string>& args);
    // hivexget's listing of one key of a hive ("name"=value lines), or its error.
    TToolRun HiveListing(const std::filesystem::path& hive, const std::string& key);

    std::filesystem::path root;        // the volume
    std::filesystem::path signatures;  // holds kVirusName

  private:
    std::filesystem::path base_;
    std::filesystem::path scratch_;
};

// What differs between two states of a tree: one name per line, or "".
std::string Differences(const TTreeState& before, const TTreeState& after);
// The bytes of a file.
std::string FileBytes(const std::filesystem::path& path);
// The lines of `text`.
std::vector<std::string> Lines(const std::string& text);
// Whether `text` holds `line` as a whole line.
bool HasLine(const std::string& text, const std::string& line);
// Whether a line of `text` starts, or ends, with `part`.
bool HasLineStarting(const std::string& text, const std::string& part);
bool HasLineEnding(const std::string& text, const std::string& part);
