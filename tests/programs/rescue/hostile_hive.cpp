#include "hostile_hive.h"

#include "hive_builder.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFirstBin = 0x1000;  // cell offsets are counted from here
constexpr std::size_t kBinHeader = 0x20;
constexpr std::size_t kSegment = 16344;  // the most data one big-data segment holds
constexpr std::uint16_t kAsciiName = 0x1;

std::string ReadHive(const fs::path& hive) {
    std::ifstream in(hive, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteHiveBytes(const fs::path& hive, const std::string& bytes) {
    std::ofstream(hive, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::uint16_t Get16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

void Put16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// Calls `visit` with the file offset of each record held in a cell in use, bin by bin.
void ForEachCellInUse(const std::string& hive, const std::function<void(std::size_t record)>& visit) {
    for (std::size_t bin = kFirstBin; bin + kBinHeader <= hive.size(); bin += Get32(hive, bin + 8)) {
        if (hive.compare(bin, 4, "hbin") != 0 || Get32(hive, bin + 8) == 0) {
            break;
        }
        const std::size_t end = bin + Get32(hive, bin + 8);
        for (std::size_t cell = bin + kBinHeader; cell + 4 <= end;) {
            const auto size = static_cast<std::int32_t>(Get32(hive, cell));
            if (size == 0) {
                break;
            }
            if (size < 0) {
                visit(cell + 4);
            }
            cell += static_cast<std::size_t>(size < 0 ? -size : size);
        }
    }
}

// The file offset of the record ("vk"...) of the cell in use whose value name is
// stored as `stored` with the given name flag.
std::size_t FindValueRecord(const std::string& hive, const std::string& stored, bool ascii) {
    std::optional<std::size_t> found;
    ForEachCellInUse(hive, [&](std::size_t record) {
        if (!found && hive.compare(record, 2, "vk") == 0 &&
            ((Get16(hive, record + 0x10) & kAsciiName) != 0) == ascii &&
            Get16(hive, record + 2) == stored.size() &&
            hive.compare(record + 0x14, stored.size(), stored) == 0) {
            found = record;
        }
    });
    if (!found) {
        throw std::runtime_error("no value named " + stored + " in the test hive");
    }
    return *found;
}

// The file offset of the key record ("nk"...) of the cell in use whose name is stored
// as the ASCII `name`; the name must be that of one key only.
std::size_t FindKeyRecord(const std::string& hive, const std::string& name) {
    constexpr std::uint16_t kAsciiKeyName = 0x20;
    std::vector<std::size_t> found;
    ForEachCellInUse(hive, [&](std::size_t record) {
        if (hive.compare(record, 2, "nk") == 0 && (Get16(hive, record + 2) & kAsciiKeyName) != 0 &&
            Get16(hive, record + 0x48) == name.size() &&
            hive.compare(record + 0x4C, name.size(), name) == 0) {
            found.push_back(record);
        }
    });
    if (found.size() != 1) {
        throw std::runtime_error("not one key named " + name + " in the test hive");
    }
    return found.front();
}

// A bin added at the end of a hive's bytes, filled with cells in use; what is left
// of it is one free cell, and the base block counts it once Close is called.
class TAddedBin {
  public:
    TAddedBin(std::string& hive, std::size_t content) : hive_(hive), bin_(hive.size()) {
        const std::size_t size = (kBinHeader + content + 8 + 0xFFF) / 0x1000 * 0x1000;
        hive_.resize(bin_ + size, '\0');
        hive_.replace(bin_, 4, "hbin");
        Put32(hive_, bin_ + 4, static_cast<std::uint32_t>(bin_ - kFirstBin));
        Put32(hive_, bin_ + 8, static_cast<std::uint32_t>(size));
        at_ = bin_ + kBinHeader;
    }
    // A cell in use holding `content`; returns its offset as the hive counts it.
    std::uint32_t Put(const std::string& content) {
        const std::size_t size = CellSize(content.size());
        Put32(hive_, at_, static_cast<std::uint32_t>(-static_cast<std::int32_t>(size)));
        hive_.replace(at_ + 4, content.size(), content);
        const auto offset = static_cast<std::uint32_t>(at_ - kFirstBin);
        at_ += size;
        return offset;
    }
    void Close() {
        Put32(hive_, at_, static_cast<std::uint32_t>(hive_.size() - at_));
        Put32(hive_, 0x28, static_cast<std::uint32_t>(hive_.size() - kFirstBin));
        SetChecksum(hive_);
    }
    static std::size_t CellSize(std::size_t content) { return (4 + content + 7) / 8 * 8; }

  private:
    std::string& hive_;
    std::size_t bin_;
    std::size_t at_;
};

std::string Word(std::uint32_t value) {
    std::string bytes(4, '\0');
    Put32(bytes, 0, value);
    return bytes;
}

// A "db" record listing `segments` cells, and the list.
std::uint32_t PutBigData(TAddedBin& bin, const std::vector<std::uint32_t>& segments) {
    std::string list;
    for (const std::uint32_t segment : segments) {
        list += Word(segment);
    }
    const std::uint32_t listCell = bin.Put(list);
    std::string db = "db";
    db += static_cast<char>(segments.size() & 0xFF);
    db += static_cast<char>(segments.size() >> 8);
    return bin.Put(db + Word(listCell));
}

// The values named `names` (ASCII names) claim `length` bytes of data held in `cell`.
void PointValues(std::string& hive, const std::vector<std::string>& names, std::uint32_t length,
                 std::uint32_t cell) {
    for (const std::string& name : names) {
        const std::size_t record = FindValueRecord(hive, name, true);
        Put32(hive, record + 4, length);
        Put32(hive, record + 8, cell);
    }
}

}  // namespace

void ShareDataCell(const fs::path& hive, const std::string& from, const std::string& to) {
    std::string bytes = ReadHive(hive);
    const std::size_t source = FindValueRecord(bytes, from, true);
    const std::size_t target = FindValueRecord(bytes, to, true);
    bytes.replace(target + 4, 8, bytes.substr(source + 4, 8));  // data length and data cell
    WriteHiveBytes(hive, bytes);
}

void ClaimBins(const fs::path& hive, std::uint32_t bytes) {
    std::string content = ReadHive(hive);
    Put32(content, 0x28, bytes);
    SetChecksum(content);
    WriteHiveBytes(hive, content);
}

void StoreAsBigData(const fs::path& hive, const std::string& name, const std::string& data) {
    std::string bytes = ReadHive(hive);
    const std::size_t segments = (data.size() + kSegment - 1) / kSegment;
    TAddedBin bin(bytes, data.size() + 16 * segments + TAddedBin::CellSize(4 * segments) + 16);
    std::vector<std::uint32_t> cells;
    for (std::size_t first = 0; first < data.size(); first += kSegment) {
        cells.push_back(bin.Put(data.substr(first, kSegment)));
    }
    const std::uint32_t db = PutBigData(bin, cells);
    bin.Close();
    PointValues(bytes, {name}, static_cast<std::uint32_t>(data.size()), db);
    WriteHiveBytes(hive, bytes);
}

void ShareBigDataRecord(const fs::path& hive, const std::vector<std::string>& names, std::uint32_t claimed) {
    std::string bytes = ReadHive(hive);
    const std::size_t segments = (claimed + kSegment - 1) / kSegment;
    TAddedBin bin(bytes, kSegment + TAddedBin::CellSize(4 * segments) + 32);
    std::string text;
    while (text.size() < kSegment) {
        text += std::string("x\0", 2);
    }
    const std::vector<std::uint32_t> cells(segments, bin.Put(text));
    const std::uint32_t db = PutBigData(bin, cells);
    bin.Close();
    PointValues(bytes, names, claimed, db);
    WriteHiveBytes(hive, bytes);
}

void ShareOneDataCell(const fs::path& hive, const std::vector<std::string>& names, const std::string& data) {
    std::string bytes = ReadHive(hive);
    TAddedBin bin(bytes, TAddedBin::CellSize(data.size()));
    const std::uint32_t cell = bin.Put(data);
    bin.Close();
    PointValues(bytes, names, static_cast<std::uint32_t>(data.size()), cell);
    WriteHiveBytes(hive, bytes);
}

void BreakValueName(const fs::path& hive, const std::string& utf16Name) {
    std::string bytes = ReadHive(hive);
    const std::size_t record = FindValueRecord(bytes, utf16Name, false);
    Put16(bytes, record + 0x14, 0xD800);
    WriteHiveBytes(hive, bytes);
}

void OverstateSubkeys(const fs::path& hive, const std::string& key) {
    std::string bytes = ReadHive(hive);
    const std::size_t record = FindKeyRecord(bytes, key);
    Put32(bytes, record + 0x14, Get32(bytes, record + 0x14) + 1);  // its count of subkeys
    WriteHiveBytes(hive, bytes);
}
