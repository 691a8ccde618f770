#include "signature_file_win.h"

#include <windows.h>

#include <bcrypt.h>

#include <array>
#include <cstdio>
#include <vector>

#include "extended_path_win.h"

namespace {

// The SHA-256 of what `file` holds from its current position on, or nullopt.
std::optional<std::wstring> Sha256(HANDLE file) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    std::array<UCHAR, 32> digest{};
    std::vector<UCHAR> chunk(64 * 1024);
    bool done = BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0));
    done = done && BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0));
    for (DWORD got = 1; done && got > 0;) {
        done = ReadFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) &&
               BCRYPT_SUCCESS(BCryptHashData(hash, chunk.data(), got, 0));
    }
    done =
        done && BCRYPT_SUCCESS(BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0));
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
        swprintf(pair, std::size(pair), L"%02x", byte);
        hex += pair;
    }
    return hex;
}

}  // namespace

THeldSignatureFile::THeldSignatureFile(const std::wstring& path) {
    // Shared with readers only: the run's own load reads it again by its name, and no
    // one may write, rename or delete it while we hold it.
    const HANDLE file = CreateFileW(ExtendedPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    handle_ = file == INVALID_HANDLE_VALUE ? nullptr : file;
    if (!handle_) {
        why_ = L"(fichier absent ou illisible)";
        return;
    }
    fingerprint_ = Sha256(file);
    if (!fingerprint_) {
        why_ = L"(empreinte impossible à calculer)";
    }
}

THeldSignatureFile::~THeldSignatureFile() {
    if (handle_) {
        CloseHandle(handle_);
    }
}

std::wstring THeldSignatureFile::FingerprintText() const {
    return fingerprint_ ? *fingerprint_ : why_;
}
