/*
 * Builds a throwaway Windows volume for each test, runs the tools on it and tells what changed.
 * SetUp puts the volume and a scratch folder side by side under one unique base folder, so the
 * signature file stays out of the volume's snapshots, and TearDown removes the base. A test plants
 * files and a hive, ages the access times, takes a TreeState, runs the tool, then takes another
 * and passes both to Differences. The snapshots read without moving access times, or they would
 * report their own reads as changes.
 */
#include "rescue_fixture.h"

#include "bcs_format.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

using namespace std::string_literals;

// The s suffix keeps the zero byte: built from a plain literal, the string would end after its
// first three bytes.
const std::string kInfectedBytes = "MZ\x90\x00 scourwell rescue test body\x01\x02"s;

namespace {

// Matches the first 14 bytes of kInfectedBytes, across the zero byte; the two must change together
// or no planted file is detected.
constexpr char kPatternText[] = "4D5A90002073636F757277656C6C";  // "MZ", 0x90, 0, " scourwell"

long long Nanoseconds(const timespec& time) {
    return time.tv_sec * 1'000'000'000LL + time.tv_nsec;
}

// Opens without moving the access time: the tests own every file they made.
int OpenQuietly(const fs::path& path, int flags) {
    // Linux refuses O_NOATIME with EPERM to a caller who neither owns the file nor has the
    // privilege, so this does not suit files of other users.
    return ::open(path.c_str(), flags | O_NOATIME | O_CLOEXEC);
}

std::string QuietBytes(const fs::path& path) {
    const int fd = OpenQuietly(path, O_RDONLY);
    std::string bytes;
    char block[4096];
    // A file that cannot be opened skips the loop and gives "", as an empty file does.
    for (ssize_t got; fd >= 0 && (got = ::read(fd, block, sizeof block)) > 0;) {
        bytes.append(block, static_cast<std::size_t>(got));
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return bytes;
}

void AddState(const fs::path& path, const std::string& name, TTreeState& state) {
    struct stat info {};
    // lstat records a symbolic link as itself, of kind "other", so the walk never leaves the tree
    // through one. A path that cannot be examined gets no entry, and Differences then lists it as
    // gone or new.
    if (::lstat(path.c_str(), &info) != 0) {
        return;
    }
    TEntryState& entry = state[name];
    entry = {S_ISDIR(info.st_mode)   ? "folder"
             : S_ISREG(info.st_mode) ? "file"
                                     : "other",
             info.st_mode,
             info.st_size,
             Nanoseconds(info.st_atim),
             Nanoseconds(info.st_mtim),
             Nanoseconds(info.st_ctim),
             ""};
    if (S_ISREG(info.st_mode)) {
        entry.bytes = QuietBytes(path);
    } else if (S_ISDIR(info.st_mode)) {
        // Opened by descriptor because opendir has no way to ask for O_NOATIME. Once fdopendir
        // succeeds the stream owns the descriptor, and closedir closes both.
        const int fd = OpenQuietly(path, O_RDONLY | O_DIRECTORY);
        DIR* folder = fd >= 0 ? ::fdopendir(fd) : nullptr;
        for (const dirent* child; folder != nullptr && (child = ::readdir(folder)) != nullptr;) {
            const std::string childName = child->d_name;
            // Following "." or ".." would recurse without end or climb out of the tree.
            if (childName != "." && childName != "..") {
                AddState(path / childName, name + "/" + childName, state);
            }
        }
        if (folder != nullptr) {
            ::closedir(folder);
        }
    }
}

fs::path CreateUniqueFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = fs::temp_directory_path() / ("rescue-test-" + std::to_string(random()));
        // create_directory returns false when the folder already exists, so a name in use leads to
        // another draw and a folder is never shared.
        if (fs::create_directory(candidate)) {
            return candidate;
        }
    }
    throw std::runtime_error("cannot create a temp folder");
}

}  // namespace

TTreeState TreeState(const fs::path& root) {
    TTreeState state;
    // Names are relative to ".", as in "./Windows/Temp", so they can be joined to the root again,
    // as AgeAccessTimes does.
    AddState(root, ".", state);
    return state;
}

void RescueTest::SetUp() {
    base_ = CreateUniqueFolder();
    root = base_ / "volume";
    scratch_ = base_ / "scratch";
    fs::create_directory(root);
    fs::create_directory(scratch_);
    signatures = scratch_ / "sf.dat";
    std::ofstream out(signatures, std::ios::binary);
    // The header record comes first with an empty pattern, then the one signature. The stream
    // closes when SetUp returns, so the file is complete before a test body runs.
    for (const TSignatureRecord& record :
         {EncodeRecord("header", ""), EncodeRecord(kVirusName, kPatternText)}) {
        out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    }
}

void RescueTest::TearDown() {
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::error_code error;
    fs::remove_all(base_, error);
}

fs::path RescueTest::Plant(const std::string& relative, const std::string& bytes) {
    const fs::path path = root / relative;
    fs::create_directories(path.parent_path());
    // The temporary stream is destroyed at the end of this statement, so the bytes are written out
    // before the path is returned. A file already there is replaced.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

fs::path RescueTest::PlantHive(const std::vector<TPlannedKey>& keys, const std::string& relative,
                               const std::string& systemRoot) {
    const fs::path path = root / relative;
    fs::create_directories(path.parent_path());
    // SystemRoot goes into every hive ahead of the caller's keys, so even PlantHive({}) names a
    // Windows folder.
    std::vector<TPlannedKey> all = {
        {"Microsoft\\Windows NT\\CurrentVersion", {{"SystemRoot", 1, RegistryString(systemRoot)}}}};
    all.insert(all.end(), keys.begin(), keys.end());
    WriteHive(path, all);
    return path;
}

void RescueTest::AgeAccessTimes() {
    for (const auto& [name, entry] : TreeState(root)) {
        // Three days are 259,200 seconds: a modification time of 1,000,000,000 gives an access
        // time of 999,740,800. That is older than both the modification time and the one-day limit
        // of relatime, so an ordinary read would move it. UTIME_OMIT leaves the modification time
        // alone, and a link is aged itself, not its target.
        const timespec times[2] = {{entry.mtime / 1'000'000'000LL - 86'400 * 3, 0}, {0, UTIME_OMIT}};
        ::utimensat(AT_FDCWD, (root / name).c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
}

TToolRun RescueTest::Rescue(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--signatures", signatures.string()};
    all.insert(all.end(), args.begin(), args.end());
    return RescueAlone(all);
}

TToolRun RescueTest::RescueAlone(const std::vector<std::string>& args) {
    return RunProgram(RESCUE_PATH, std::vector<fs::path>(args.begin(), args.end()), scratch_);
}

TToolRun RescueTest::HiveListing(const fs::path& hive, const std::string& key) {
    return RunProgram(HIVEXGET_PATH, {hive, key}, scratch_);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines. Blank lines in
    // between are kept.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool HasLine(const std::string& text, const std::string& line) {
    const auto lines = Lines(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool HasLineStarting(const std::string& text, const std::string& part) {
    const auto lines = Lines(text);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.starts_with(part); });
}

bool HasLineEnding(const std::string& text, const std::string& part) {
    const auto lines = Lines(text);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.ends_with(part); });
}

std::string Differences(const TTreeState& before, const TTreeState& after) {
    std::string differences;
    // This pass finds what is gone or changed, the next what is new, so a renamed file shows up as
    // one gone and one new. Its parent folder is listed as changed too, since its own times move.
    for (const auto& [name, state] : before) {
        const auto found = after.find(name);
        if (found == after.end()) {
            differences += name + ": gone\n";
        } else if (!(found->second == state)) {
            differences += name + ": changed\n";
        }
    }
    for (const auto& [name, state] : after) {
        if (!before.contains(name)) {
            differences += name + ": new\n";
        }
    }
    return differences;
}

std::string FileBytes(const fs::path& path) {
    // Goes through QuietBytes so that checking a file's content between two snapshots does not
    // count as a change.
    return QuietBytes(path);
}
