#pragma once
// Files for the engine tests: a private folder per test, signature files made
// record by record, and files that other processes hold or protect.

#include "bcs_format.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TTempFolder {
  public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path Write(const std::string& name, const TBytes& bytes) const;

  private:
    std::filesystem::path path_;
};

TBytes BytesOf(const std::string& text);
// A signature file: a header record, then one record per (name, pattern text).
TBytes SignatureFile(const std::vector<std::pair<std::string, std::string>>& signatures);
void MakeReadOnly(const std::filesystem::path& path, bool readOnly);

// Holds a file open as another program would, sharing only reading with others
// (so nobody may write it meanwhile), or nothing at all. Windows only.
class TFileHolder {
  public:
    TFileHolder(const std::filesystem::path& path, bool shareRead);
    ~TFileHolder();
    TFileHolder(const TFileHolder&) = delete;
    TFileHolder& operator=(const TFileHolder&) = delete;
    bool Holding() const { return handle_ != nullptr; }

  private:
    void* handle_ = nullptr;
};
