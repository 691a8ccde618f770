// Arbitrary bytes as a signature file and as a file to scan. The first byte
// says how many of the following 321-byte records form the signature file; what
// follows them is the scanned data. The loader must never fail otherwise than by
// its two documented outcomes, and the fast search must agree with the plain one.

#include "bcs_scan.h"
#include "bcs_search.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::string& SignatureFilePath() {
    static const std::string path = "/tmp/scourwell-fuzz-" + std::to_string(getpid()) + ".dat";
    return path;
}

void CheckSearch(std::span<const std::uint8_t> data) {
    const auto& entries = SignatureTable->Entries;
    std::size_t expected = entries.size();
    for (std::size_t i = 0; i < entries.size() && expected == entries.size(); ++i) {
        if (FindPattern(data, entries[i]) != 0) {
            expected = i;
        }
    }
    for (const auto kernel : {TKernel::Avx512, TKernel::Avx2, TKernel::Portable}) {
        if (SignatureTable->Search->FindFirst(data, entries.size(), kernel) != expected) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t fileSize = std::min<std::size_t>(size - 1, bytes[0] % 16 * kRecordSize + bytes[0] / 16);
    {
        std::ofstream out(SignatureFilePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes + 1), static_cast<std::streamsize>(fileSize));
    }
    const std::span<const std::uint8_t> data(bytes + 1 + fileSize, size - 1 - fileSize);
    try {
        if (LoadSignatures(SignatureFilePath())) {
            CheckSearch(data);
            TVirusInfo info;
            MatchSignatures(data, info);
            if (info.Found != (SignatureTable->Search->FindFirst(data, SignatureCount) < SignatureCount)) {
                std::abort();
            }
        } else if (SignatureTable) {
            std::abort();
        }
    } catch (const EBadPatternPair&) {
        if (SignatureTable) {
            std::abort();
        }
    }
    FreeSignatures();
    return 0;
}
