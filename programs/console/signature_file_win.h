// sf.dat as the console cleaner trusts it: read once, whole, into memory, and the SHA-256
// taken of those bytes. The run's signatures are built from the same bytes (the console's
// TSignatureBytesEngine), never from the file opened again by its name, so that a file
// changed or put in its place after the hash, even through a share whose server ignores
// the sharing asked for, is never what the run cleans with.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TSignatureFileBytes {
  public:
    explicit TSignatureFileBytes(const std::wstring& path);

    // The bytes read; empty when the file could not be read.
    std::span<const std::uint8_t> Bytes() const { return bytes_; }
    // Their SHA-256 in lower-case hexadecimal; nullopt when the file could not be read.
    const std::optional<std::wstring>& Fingerprint() const { return fingerprint_; }
    // The fingerprint, or why there is none, for the journal.
    std::wstring FingerprintText() const;

  private:
    std::vector<std::uint8_t> bytes_;
    std::optional<std::wstring> fingerprint_;
    std::wstring why_;
};
