/*
 * Gives each test a randomly named root with two sibling folders and runs the real tool against
 * them. Test inputs go into one, and the signature source, the built sf.dat and the tool's working
 * files go into the other, so a scan of the first meets only what the test wrote. SetUp must have
 * made both before a helper writes a file or starts sfdat, and TearDown removes the root with
 * everything in it. BuildSignatures goes through the tool's own build command, while RecordBytes
 * encodes a single record directly, which lets tests put together damaged signature files.
 */
#include "sfdat_fixture.h"

#include "bcs_format.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

namespace {

// A folder of our own under the system's temp folder, named at random.
std::filesystem::path CreateUniqueFolder(std::string_view prefix) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() /
                         (std::string(prefix) + std::to_string(random()) + std::to_string(attempt));
        // Returns false when the folder already exists, so a name in use leads to another attempt;
        // other failures throw at once.
        if (std::filesystem::create_directory(candidate)) {
            return candidate;
        }
    }
    throw std::runtime_error("cannot create a temp folder");
}

}  // namespace

std::filesystem::path Utf8Path(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string ScanLine(const std::filesystem::path& path, std::string_view verdict) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end()) + ": " + std::string(verdict) + "\n";
}

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string RecordBytes(std::string_view name, std::string_view patternText) {
    const TSignatureRecord record = EncodeRecord(name, patternText);
    return std::string(record.begin(), record.end());
}

void SfdatTest::SetUp() {
    const auto root = CreateUniqueFolder("sfdat-test-");
    folder = root / "files";
    scratch_ = root / "scratch";
    std::filesystem::create_directory(folder);
    std::filesystem::create_directory(scratch_);
}

void SfdatTest::TearDown() {
    std::error_code error;
    // The parent of folder is the root, so scratch_ goes too. Passing an error code keeps a failed
    // removal from throwing.
    std::filesystem::remove_all(folder.parent_path(), error);
}

std::filesystem::path SfdatTest::WriteFile(const std::string& relative, std::string_view bytes) {
    const auto path = folder / Utf8Path(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check after it also catches bytes that could not be
    // written out.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + relative);
    }
    return path;
}

std::filesystem::path SfdatTest::WriteFile(const std::string& relative,
                                           const std::vector<std::uint8_t>& bytes) {
    return WriteFile(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TToolRun SfdatTest::Sfdat(const std::vector<std::filesystem::path>& args) {
    return RunProgram(ToolPath(), args, scratch_);
}

std::filesystem::path SfdatTest::BuildSignatures(std::string_view source) {
    const auto sourceFile = scratch_ / "signatures.txt";
    // The temporary stream closes at the end of this statement, so the source is complete on disk
    // before sfdat reads it.
    std::ofstream(sourceFile, std::ios::binary) << source;
    // Each call in a test uses this same path, so a second build replaces the first one's
    // signatures.
    const auto output = scratch_ / "sf.dat";
    const TToolRun run = Sfdat({"build", sourceFile, "-o", output});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return output;
}

std::vector<std::string> SfdatTest::FolderContents() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    // directory_iterator promises no order.
    std::sort(names.begin(), names.end());
    return names;
}
