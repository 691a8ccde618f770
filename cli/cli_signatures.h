#pragma once
// Loading a signature file for a command-line tool. What keeps a file from serving is a
// value; each tool says it in its own language.

#include "bcs_signatures.h"

#include <filesystem>
#include <optional>
#include <string>

// Why a signature file cannot serve a tool's command.
struct TSignatureFileFailure {
    enum class TKind {
        NotLoaded,    // the engine's reason is `load`
        BadPair,      // a pattern holds `pair`, neither two hexadecimal digits nor a wildcard
        NoSignature,  // it loaded but holds none: a scan against it would pass every file
    };
    TKind kind = TKind::NotLoaded;
    std::filesystem::path path;
    TLoadFailure load = TLoadFailure::None;
    std::string pair;  // BadPair: its two characters as read, Windows-1252
};

// Owns the loaded SignatureTable for one command; releases it on leaving.
class TLoadedSignatures {
  public:
    TLoadedSignatures() = default;
    ~TLoadedSignatures();
    TLoadedSignatures(const TLoadedSignatures&) = delete;
    TLoadedSignatures& operator=(const TLoadedSignatures&) = delete;

    // Loads `path` (read once, the signatures built from those bytes: LoadSignatures);
    // nullopt once loaded, else why it cannot be.
    std::optional<TSignatureFileFailure> Load(const std::filesystem::path& path);
    // Loads `path` for a scan: also refused (NoSignature) when it holds no signature,
    // since against none every file would pass and the scan proves nothing.
    std::optional<TSignatureFileFailure> LoadForScan(const std::filesystem::path& path);
};
