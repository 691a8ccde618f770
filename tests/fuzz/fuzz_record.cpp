// Arbitrary bytes as a quarantine record. Most bytes would stop at the record's checksum,
// so when the first byte is odd the rest are taken for the fields and framed as a writer
// frames them (magic, version, length, checksum), for the fuzzer to reach the fields'
// reading. A record read must be one the writer writes, and read back the same.

#include "quarantine_record.h"

#include <cstdlib>
#include <vector>

namespace {

std::vector<std::uint8_t> Framed(std::span<const std::uint8_t> fields) {
    std::vector<std::uint8_t> bytes(kRecordMagic.begin(), kRecordMagic.end());
    bytes.push_back(static_cast<std::uint8_t>(kRecordVersion));
    bytes.push_back(static_cast<std::uint8_t>(kRecordVersion >> 8));
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(fields.size() >> (8 * i)));
    }
    bytes.insert(bytes.end(), fields.begin(), fields.end());
    const TSha256Digest checksum = Sha256(bytes);
    bytes.insert(bytes.end(), checksum.begin(), checksum.end());
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    const std::vector<std::uint8_t> framed = data[0] % 2 == 1 ? Framed(rest) : std::vector<std::uint8_t>();
    const TParsedRecord read = ParsedRecord(data[0] % 2 == 1 ? std::span<const std::uint8_t>(framed) : rest);
    if (read.Record.has_value() != (read.Fault == TRecordFault::None)) {
        std::abort();
    }
    if (read.Record) {
        const TRecordBytes written = Serialized(*read.Record);
        if (written.Fault != TRecordFault::None) {
            std::abort();
        }
        const TParsedRecord again = ParsedRecord(written.Bytes);
        if (!again.Record || !(*again.Record == *read.Record)) {
            std::abort();
        }
    }
    return 0;
}
