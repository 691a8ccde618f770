// sfdat scan reads files in blocks of 1 MiB: a signature across the boundary of two
// blocks is still found, and its answers agree with the engine's own ScanFile, which
// reads 32,000 bytes at a time.

#include "sfdat_fixture.h"

#include "cli_file_scan.h"

#include "bcs_scan.h"

#include <random>
#include <string>

namespace {

constexpr std::size_t kBlock = kToolReadBlockSize;

// Filler that none of the signatures below can match: its bytes all lie under 0x20.
std::string Filler(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 7 % 31);
    }
    return bytes;
}

// The bytes of a pattern text without wildcards.
std::string Bytes(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    }
    return bytes;
}

// The longest pattern a signature may have, 127 bytes, every one above 0x40.
std::string LongestPattern() {
    std::string text;
    for (int i = 0; i < 127; ++i) {
        constexpr char kHex[] = "0123456789ABCDEF";
        const int byte = 0x41 + i % 60;
        text += {kHex[byte >> 4], kHex[byte & 15]};
    }
    return text;
}

TEST_F(SfdatTest, SignatureAcrossTwoReadBlocksIsFound) {
    const std::string longest = LongestPattern();
    const auto signatures = BuildSignatures("Short\t4D5A9000\nLongest\t" + longest + "\nLate\tCAFEBABE\n");
    struct Case {
        std::string name;
        std::string pattern;  // its bytes
        std::size_t at;       // where the pattern starts
        std::string verdict;
    };
    std::vector<Case> cases;
    for (const auto& [name, pattern] :
         {std::pair<std::string, std::string>{"Short", Bytes("4D5A9000")}, {"Longest", Bytes(longest)}}) {
        for (const std::size_t before : {std::size_t{1}, pattern.size() / 2, pattern.size() - 1}) {
            cases.push_back(
                {name + " across the first boundary, " + std::to_string(before) + " bytes before it", pattern,
                 kBlock - before, name + " FOUND"});
            cases.push_back(
                {name + " across the second boundary, " + std::to_string(before) + " bytes before it",
                 pattern, 2 * kBlock - before, name + " FOUND"});
        }
        cases.push_back(
            {name + " ending with the first block", pattern, kBlock - pattern.size(), name + " FOUND"});
        cases.push_back({name + " starting the second block", pattern, kBlock, name + " FOUND"});
    }
    const auto signatureCount = cases.size();
    std::vector<std::filesystem::path> files;
    std::string expected;
    for (std::size_t i = 0; i < signatureCount; ++i) {
        const Case& c = cases[i];
        std::string bytes = Filler(2 * kBlock + 4096);
        bytes.replace(c.at, c.pattern.size(), c.pattern);
        // The first signature in the signature file's order names the file, wherever the
        // others lie in it: here Late, near its start.
        bytes.replace(64, 4, Bytes("CAFEBABE"));
        files.push_back(WriteFile(std::to_string(100 + i) + ".bin", bytes));
        expected += ScanLine(files.back(), c.verdict);
    }
    const TToolRun run = Sfdat({"scan", signatures, folder});
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "");
}

// Random signatures planted at random places in files of one to three blocks, many of
// them across a boundary: sfdat names what the engine's ScanFile names, file by file.
TEST_F(SfdatTest, ScanAgreesWithTheEnginesScanOfEachFile) {
    std::mt19937 random(20261215);
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string source;
    std::vector<std::string> patterns;
    for (int i = 0; i < 24; ++i) {
        std::string text;
        std::string bytes;
        const std::size_t length = 4 + random() % 60;
        for (std::size_t j = 0; j < length; ++j) {
            const unsigned byte = random() % 256;
            text += {kHex[byte >> 4], kHex[byte & 15]};
            bytes += static_cast<char>(byte);
        }
        source += "Sig" + std::to_string(i) + "\t" + text + "\n";
        patterns.push_back(bytes);
    }
    const auto signatures = BuildSignatures(source);
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 10; ++i) {
        std::string bytes(kBlock / 2 + random() % (5 * kBlock / 2), '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(random());
        }
        for (unsigned planted = random() % 3; planted > 0; --planted) {
            const std::string& pattern = patterns[random() % patterns.size()];
            const std::size_t boundary = kBlock * (1 + random() % (bytes.size() / kBlock + 1));
            std::size_t at =
                random() % 2 == 0 ? boundary - 1 - random() % (pattern.size() - 1) : random() % bytes.size();
            at = std::min(at, bytes.size() - pattern.size());
            bytes.replace(at, pattern.size(), pattern);
        }
        files.push_back(WriteFile(std::to_string(100 + i) + ".bin", bytes));
    }
    const TToolRun run = Sfdat({"scan", signatures, folder});
    ASSERT_TRUE(LoadSignatures(signatures));
    TFileBuffer buffer = AllocateFileBuffer();
    std::string expected;
    int found = 0;
    for (const auto& file : files) {
        TVirusInfo info;
        ASSERT_TRUE(ScanFile(file, buffer, info));
        found += info.Found;
        expected += ScanLine(file, info.Found ? info.VirusName + " FOUND" : "OK");
    }
    FreeSignatures();
    EXPECT_EQ(run.out, expected);
    EXPECT_GE(found, 5) << "too few files hold a signature to compare much";
}

}  // namespace
