#pragma once
// A private temp folder per test, files written into it, and the real sfdat run on them.

#include "tool_process.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class SfdatTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A file under the test's folder (made with its parent folders) holding `bytes`.
    std::filesystem::path WriteFile(const std::string& relative, std::string_view bytes);
    std::filesystem::path WriteFile(const std::string& relative, const std::vector<std::uint8_t>& bytes);
    // Runs sfdat with `args`.
    TToolRun Sfdat(const std::vector<std::filesystem::path>& args);
    // Builds a signature file from `source` (which must succeed) and returns its path.
    std::filesystem::path BuildSignatures(std::string_view source);
    // Names in the test's folder, in name order.
    std::vector<std::string> FolderContents() const;

    std::filesystem::path folder;

  private:
    std::filesystem::path scratch_;  // beside `folder`, for the captured output
};

// `text` as a path, read as UTF-8.
std::filesystem::path Utf8Path(std::string_view text);
// The line `sfdat scan` prints for a file: "PATH: VERDICT" and a line end.
std::string ScanLine(const std::filesystem::path& path, std::string_view verdict);
// The bytes of a file.
std::string FileText(const std::filesystem::path& path);
// One signature-file record, as bytes.
std::string RecordBytes(std::string_view name, std::string_view patternText);
