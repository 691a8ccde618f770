/*
 * Reads a signature file into memory and hashes the bytes held there, so that the fingerprint
 * describes the buffer and not whatever the disk holds later. The constructor does the work: it
 * opens the file, has the reader fill the buffer, then passes that buffer to Sha256. A step that
 * fails stores a French reason and leaves the fingerprint unset, and FingerprintText shows that
 * reason instead.
 */
#include "signature_file_win.h"

#include <windows.h>

#include <bcrypt.h>

#include <array>
#include <cstdio>

#include "bcs_file.h"
#include "bcs_signatures.h"
#include "extended_path_win.h"

namespace {

// The SHA-256 of `bytes`, or nullopt.
std::optional<std::wstring> Sha256(std::span<const std::uint8_t> bytes) {
    // Both handles start null so that the cleanup below can tell which ones were opened.
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    std::array<UCHAR, 32> digest{};
    // Each later call runs only while this flag holds, so after a failure no handle is used that
    // was never made.
    bool done = BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0));
    done = done && BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0));
    // BCryptHashData takes its length in 32 bits and its input as writable.
    constexpr std::size_t kPiece = 1u << 30;
    // A span of 2^30 + 5 bytes goes in as pieces of 2^30 and 5; an empty span skips the loop and
    // gets the digest of no data.
    for (std::size_t at = 0; done && at < bytes.size(); at += kPiece) {
        const std::size_t size = std::min(kPiece, bytes.size() - at);
        done = BCRYPT_SUCCESS(
            BCryptHashData(hash, const_cast<UCHAR*>(bytes.data() + at), static_cast<ULONG>(size), 0));
    }
    done =
        done && BCRYPT_SUCCESS(BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0));
    // Reached on failure as well as success; the hash goes before the provider it was created
    // from.
    if (hash) {
        BCryptDestroyHash(hash);
    }
    if (algorithm) {
        BCryptCloseAlgorithmProvider(algorithm, 0);
    }
    if (!done) {
        return std::nullopt;
    }
    std::wstring hex;
    for (const UCHAR byte : digest) {
        wchar_t pair[3];
        // Two digits with a leading zero (10 gives "0a") keep the text at 64 characters; the third
        // place in the buffer is for the terminating null.
        swprintf(pair, std::size(pair), L"%02x", byte);
        hex += pair;
    }
    return hex;
}

}  // namespace

TSignatureFileBytes::TSignatureFileBytes(const std::wstring& path) {
    // Shared with readers only while it is read, so that no writer cuts the read short.
    const HANDLE handle = CreateFileW(ExtendedPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    // A file already open for writing elsewhere also ends here where sharing is enforced, with the
    // same reason as a missing one.
    if (handle == INVALID_HANDLE_VALUE) {
        why_ = L"(fichier absent ou illisible)";
        return;
    }
    TReadOnlyFile file;
    file.Adopt(reinterpret_cast<std::intptr_t>(handle));
    switch (ReadSignatureFile(file, bytes_)) {
        case TLoadFailure::None:
            break;
        case TLoadFailure::TooManyRecords:
            why_ = L"(fichier plus grand qu'aucun fichier de signatures)";
            return;
        default:
            why_ = L"(fichier absent ou illisible)";
            return;
    }
    fingerprint_ = Sha256(bytes_);
    // The bytes stay in place when only the hash fails, so a filled buffer does not imply a
    // fingerprint.
    if (!fingerprint_) {
        why_ = L"(empreinte impossible à calculer)";
    }
}

std::wstring TSignatureFileBytes::FingerprintText() const {
    return fingerprint_ ? *fingerprint_ : why_;
}
