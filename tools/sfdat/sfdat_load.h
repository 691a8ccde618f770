#pragma once
// Loading a signature file for the list and scan commands.

#include <filesystem>
#include <iosfwd>

// Owns the loaded SignatureTable for one command; releases it on leaving.
class TLoadedSignatures {
  public:
    TLoadedSignatures() = default;
    ~TLoadedSignatures();
    TLoadedSignatures(const TLoadedSignatures&) = delete;
    TLoadedSignatures& operator=(const TLoadedSignatures&) = delete;

    // Loads `path`; false, after saying why on `err`, when it cannot be loaded.
    bool Load(const std::filesystem::path& path, std::ostream& err);
};
