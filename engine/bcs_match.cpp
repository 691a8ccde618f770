#include "bcs_file.h"
#include "bcs_scan.h"
#include "bcs_search.h"

#include <algorithm>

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

void Report(std::size_t best, TVirusInfo& info) {
    info.Found = best < StoredSignatures();
    info.VirusName = info.Found ? SignatureTable->Entries[best].VirusName : std::string();
}

}  // namespace

TFileBuffer AllocateFileBuffer() {
    return TFileBuffer(kFileBufferSize);
}

int ReadFileToBuffer(TReadOnlyFile& file, std::span<std::uint8_t> buffer, std::size_t& count, bool& atEnd) {
    const std::size_t room = std::min(kReadBlockSize, buffer.size() - count);
    std::size_t arrived = 0;
    if (const int error = file.Read(buffer.data() + count, room, arrived); error != 0) {
        return error;
    }
    atEnd = arrived == 0;
    count += arrived;
    return 0;
}

// Each block is matched as soon as it arrives, while it is still in the
// processor's cache; the last kMaxPatternLength - 1 bytes of the data matched so
// far stay in front of the next block, so a signature that straddles two blocks
// is still seen whole.
bool ScanFile(const std::filesystem::path& path, std::span<std::uint8_t> buffer, TVirusInfo& info) {
    TReadOnlyFile file;
    if (!file.Open(path)) {
        return false;
    }
    std::size_t best = StoredSignatures();
    std::size_t count = 0;
    bool atEnd = false;
    for (;;) {
        if (ReadFileToBuffer(file, buffer, count, atEnd) != 0) {
            return false;
        }
        if (atEnd) {
            break;
        }
        best = FirstSignatureIn(std::span<const std::uint8_t>(buffer.data(), count), best);
        const std::size_t keep = std::min(count, kMaxPatternLength - 1);
        std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(count - keep),
                  buffer.begin() + static_cast<std::ptrdiff_t>(count), buffer.begin());
        count = keep;
    }
    Report(best, info);
    return true;
}

void MatchSignatures(std::span<const std::uint8_t> data, TVirusInfo& info) {
    Report(FirstSignatureIn(data, StoredSignatures()), info);
}
