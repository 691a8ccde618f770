#pragma once
// Loading a signature file for a command-line tool, with the tool's own messages.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

// The language of a tool's messages: sfdat speaks English, scourwell-rescue French as
// the program does.
enum class TToolLanguage { English, French };

// Owns the loaded SignatureTable for one command; releases it on leaving.
class TLoadedSignatures {
  public:
    // `program` opens every message ("sfdat: cannot load ...").
    explicit TLoadedSignatures(std::string_view program, TToolLanguage language = TToolLanguage::English)
        : program_(program), language_(language) {}
    ~TLoadedSignatures();
    TLoadedSignatures(const TLoadedSignatures&) = delete;
    TLoadedSignatures& operator=(const TLoadedSignatures&) = delete;

    // Loads `path` (read once, the signatures built from those bytes: LoadSignatures); false,
    // after saying why on `err`, when it cannot be loaded.
    bool Load(const std::filesystem::path& path, std::ostream& err);
    // Loads `path` for a scan: also false, after saying so, when it holds no
    // signature, since against none every file would pass and the scan proves nothing.
    bool LoadForScan(const std::filesystem::path& path, std::ostream& err);

  private:
    std::string program_;
    TToolLanguage language_;
};
