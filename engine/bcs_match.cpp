#include "bcs_file.h"
#include "bcs_scan.h"
#include "bcs_search.h"

#include <algorithm>
#include <cstring>

namespace {

// The lowest index of a signature found in `data`, or `limit`.
std::size_t FirstSignatureIn(std::span<const std::uint8_t> data, std::size_t limit) {
    if (!SignatureTable || !SignatureTable->Search) {
        return limit;
    }
    return SignatureTable->Search->FindFirst(data, limit);
}

std::size_t StoredSignatures() {
    return SignatureTable ? SignatureTable->Entries.size() : 0;
}

void ReportFinding(std::size_t best, TVirusInfo& info) {
    info.Found = best < StoredSignatures();
    info.VirusName = info.Found ? SignatureTable->Entries[best].VirusName : std::string();
}

}  // namespace

int ReadFileToBuffer(TReadOnlyFile& file, std::span<std::uint8_t> buffer, std::size_t& count, bool& atEnd,
                     std::size_t blockSize) {
    if (count >= buffer.size()) {
        return kNoRoomToRead;
    }
    const std::size_t room = std::min(blockSize, buffer.size() - count);
    std::size_t arrived = 0;
    if (const int error = file.Read(buffer.data() + count, room, arrived); error != 0) {
        return error;
    }
    atEnd = arrived == 0;
    count += arrived;
    return 0;
}

// Each block is matched as soon as it arrives, while it is still in the
// processor's cache. The last kCarriedBytes bytes matched so far stay just in front of
// the next block, so a signature that straddles two blocks is still seen whole;
// blocks land on a 64-byte boundary, where the system copies them fastest.
bool ScanFile(const std::filesystem::path& path, std::span<std::uint8_t> buffer, TVirusInfo& info,
              std::size_t blockSize) {
    TReadOnlyFile file;
    return buffer.size() >= kMinFileBufferSize && file.Open(path) && ScanFile(file, buffer, info, blockSize);
}

bool ScanFile(TReadOnlyFile& file, std::span<std::uint8_t> buffer, TVirusInfo& info, std::size_t blockSize) {
    static_assert(kCarriedBytes + 64 < kMinFileBufferSize);
    if (buffer.size() < kMinFileBufferSize || !file.IsOpen()) {
        return false;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::size_t blockStart = ((address + kCarriedBytes + 63) & ~std::uintptr_t{63}) - address;
    std::size_t best = StoredSignatures();
    std::size_t carried = 0;
    for (;;) {
        std::size_t count = blockStart;
        bool atEnd = false;
        if (ReadFileToBuffer(file, buffer, count, atEnd, blockSize) != 0) {
            return false;
        }
        if (atEnd) {
            break;
        }
        const auto data = buffer.subspan(blockStart - carried, count - blockStart + carried);
        best = FirstSignatureIn(data, best);
        carried = std::min(data.size(), kCarriedBytes);
        std::memmove(buffer.data() + blockStart - carried, data.data() + data.size() - carried, carried);
    }
    ReportFinding(best, info);
    return true;
}

void MatchSignatures(std::span<const std::uint8_t> data, TVirusInfo& info) {
    ReportFinding(FirstSignatureIn(data, StoredSignatures()), info);
}
