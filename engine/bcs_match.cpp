/*
 * Runs a file or a block of memory against a signature set and reports the outcome in info; the
 * overloads without a set use the loaded one, which is empty when nothing is loaded.
 */
#include "bcs_file.h"
#include "bcs_scan.h"

bool ScanFile(const TSignatures& signatures, const std::filesystem::path& path,
              std::span<std::uint8_t> buffer, TVirusInfo& info, std::size_t blockSize) {
    TReadOnlyFile file;
    // The buffer is checked first, so one that is too small fails without opening the file.
    return buffer.size() >= kMinFileBufferSize && file.Open(path) &&
           ScanFile(signatures, file, buffer, info, blockSize);
}

bool ScanFile(const TSignatures& signatures, TReadOnlyFile& file, std::span<std::uint8_t> buffer,
              TVirusInfo& info, std::size_t blockSize) {
    if (buffer.size() < kMinFileBufferSize || !file.IsOpen()) {
        return false;
    }
    TMatchStream stream(signatures, buffer);
    // A failed read returns before Report, so no result from part of a file reaches info.
    if (!MatchFile(file, stream, blockSize)) {
        return false;
    }
    stream.Report(info);
    return true;
}

bool ScanFile(const std::filesystem::path& path, std::span<std::uint8_t> buffer, TVirusInfo& info,
              std::size_t blockSize) {
    return ScanFile(LoadedSignatures(), path, buffer, info, blockSize);
}

bool ScanFile(TReadOnlyFile& file, std::span<std::uint8_t> buffer, TVirusInfo& info, std::size_t blockSize) {
    return ScanFile(LoadedSignatures(), file, buffer, info, blockSize);
}

void MatchSignatures(std::span<const std::uint8_t> data, TVirusInfo& info) {
    const TSignatures& signatures = LoadedSignatures();
    signatures.Report(signatures.FirstIn(data, signatures.Entries.size()), info);
}
