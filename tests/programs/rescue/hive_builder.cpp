/*
 * Lays out an 8 KiB hive by hand, a base block and one bin, then lets libhivex open the file and
 * add the planned keys and values. Two ways of counting meet here: positions in the byte string
 * start at the file's beginning, while the cell offsets stored in records start at the first bin,
 * 0x1000 further on. The checksum depends on the rest of the base block, so it is set after the
 * other fields. What goes through THiveWriter reaches the file at Commit and not before.
 */
#include "hive_builder.h"

#include <hivex.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// Offsets inside the bins are counted from the first bin, which follows the 4 KiB
// base block.
constexpr std::size_t kBaseBlockSize = 0x1000;
constexpr std::size_t kBinSize = 0x1000;
constexpr std::size_t kBinHeaderSize = 0x20;
constexpr std::uint32_t kRootCell = kBinHeaderSize;  // the root key's cell
constexpr std::uint32_t kRootCellSize = 88;          // 4 + 0x4C + "ROOT", to a multiple of 8
// 32 + 88 = 120, right behind the root key's cell. The free cell then starts at 120 + 48 = 168.
constexpr std::uint32_t kSecurityCell = kRootCell + kRootCellSize;
constexpr std::uint32_t kSecurityCellSize = 48;  // 4 + 0x14 + a 20-byte descriptor, to 8
// Marks an offset field that points to no cell. Fields left at zero are counts or unused ones, so
// a list that does not exist needs this value written.
constexpr std::uint32_t kNone = 0xFFFFFFFF;

void Put16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

void WriteBaseBlock(std::string& hive) {
    hive.replace(0, 4, "regf");
    Put32(hive, 0x04, 1);  // primary and secondary sequence numbers: equal, not dirty
    Put32(hive, 0x08, 1);
    Put32(hive, 0x14, 1);  // format version 1.5, as Windows XP and later write
    Put32(hive, 0x18, 5);
    Put32(hive, 0x1C, 0);  // a primary file
    Put32(hive, 0x20, 1);  // direct memory load
    Put32(hive, 0x24, kRootCell);
    Put32(hive, 0x28, kBinSize);  // size of all bins
    Put32(hive, 0x2C, 1);         // clustering factor
    // Last, because it covers the fields written above.
    SetChecksum(hive);
}

void WriteRootKey(std::string& hive, std::size_t cell) {
    // A cell's size is stored negative while the cell is in use: -88 is written as 0xFFFFFFA8. The
    // record starts after these four bytes, hence nk = cell + 4.
    Put32(hive, cell, static_cast<std::uint32_t>(-static_cast<std::int32_t>(kRootCellSize)));  // in use
    const std::size_t nk = cell + 4;
    hive.replace(nk, 2, "nk");
    Put16(hive, nk + 0x02, 0x2C);   // hive root, not deletable, ASCII name
    Put32(hive, nk + 0x10, kNone);  // parent
    Put32(hive, nk + 0x1C, kNone);  // subkey list
    Put32(hive, nk + 0x20, kNone);  // volatile subkey list
    Put32(hive, nk + 0x28, kNone);  // value list
    Put32(hive, nk + 0x2C, kSecurityCell);
    Put32(hive, nk + 0x30, kNone);  // class name
    Put16(hive, nk + 0x48, 4);      // name length
    hive.replace(nk + 0x4C, 4, "ROOT");
}

void WriteSecurity(std::string& hive, std::size_t cell) {
    Put32(hive, cell, static_cast<std::uint32_t>(-static_cast<std::int32_t>(kSecurityCellSize)));
    const std::size_t sk = cell + 4;
    hive.replace(sk, 2, "sk");
    Put32(hive, sk + 0x04, kSecurityCell);  // the only record: its own next and previous
    Put32(hive, sk + 0x08, kSecurityCell);
    Put32(hive, sk + 0x0C, 1);   // used by one key
    Put32(hive, sk + 0x10, 20);  // descriptor size
    // A self-relative descriptor, revision 1, with a present but null DACL.
    hive[sk + 0x14] = 1;
    // 0x8000 says self-relative and 0x0004 says a DACL is present. Its offset stays zero from the
    // initial fill, which makes it the null DACL.
    Put16(hive, sk + 0x16, 0x8004);
}

}  // namespace

// Overwrites four bytes that must already exist; the string is not made longer.
void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

std::uint32_t Get32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        // Without the cast, a byte of 0x80 or more could be sign-extended where char is signed and
        // spoil the higher bits.
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

void SetChecksum(std::string& hive) {
    std::uint32_t checksum = 0;  // XOR of the first 127 words
    // Stops before 0x1FC, the checksum's own word, so the result does not depend on the old
    // checksum and the function can be called again after each change.
    for (std::size_t at = 0; at < 0x1FC; at += 4) {
        checksum ^= Get32(hive, at);
    }
    Put32(hive, 0x1FC, checksum);
}

std::string EmptyHiveBytes() {
    std::string hive(kBaseBlockSize + kBinSize, '\0');
    WriteBaseBlock(hive);
    const std::size_t bin = kBaseBlockSize;
    hive.replace(bin, 4, "hbin");
    Put32(hive, bin + 0x04, 0);         // its offset from the first bin
    Put32(hive, bin + 0x08, kBinSize);  // its size
    WriteRootKey(hive, bin + kRootCell);
    WriteSecurity(hive, bin + kSecurityCell);
    // 4096 - 120 - 48 = 3928 bytes, so that the cells fill the bin exactly to its end.
    const std::uint32_t rest = kBinSize - kSecurityCell - kSecurityCellSize;
    Put32(hive, bin + kSecurityCell + kSecurityCellSize, rest);  // positive: free
    return hive;
}

std::string RegistryString(const std::string& utf8) {
    std::string stored;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
        // for four. For "é", C3 A9, it keeps 3, and the next byte makes (3 << 6) | 0x29 = 0xE9,
        // stored as E9 00. The text must be well-formed UTF-8, as continuation bytes are not
        // checked.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        i += length;
        const auto put = [&stored](char32_t unit) {
            stored += static_cast<char>(unit & 0xFF);
            stored += static_cast<char>(unit >> 8);
        };
        // Beyond 16 bits a character takes two units. U+1F600 less 0x10000 is 0xF600, which gives
        // 0xD800 + 0x3D = 0xD83D, then 0xDC00 + 0x200 = 0xDE00.
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return stored + std::string(2, '\0');
}

namespace {

class THiveWriter {
  public:
    explicit THiveWriter(const std::filesystem::path& path)
        : handle_(hivex_open(path.c_str(), HIVEX_OPEN_WRITE)) {
        if (handle_ == nullptr) {
            throw std::runtime_error("libhivex refuses the test's empty hive " + path.string());
        }
    }
    // Closing does not commit, so a writer abandoned by an exception leaves the file as it was
    // opened.
    ~THiveWriter() { hivex_close(handle_); }
    THiveWriter(const THiveWriter&) = delete;
    THiveWriter& operator=(const THiveWriter&) = delete;

    // The key at `path`, made with the keys on its way when missing.
    hive_node_h Key(const std::string& path) {
        hive_node_h node = hivex_root(handle_);
        // For "A\B" the first turn takes "A" and moves start to 2, the second takes "B" and moves
        // it to 4, past the size of 3, which ends the loop. A node of 0, when a key can be neither
        // found nor added, ends it early.
        for (std::size_t start = 0; node != 0 && start <= path.size();) {
            const std::size_t end = std::min(path.find('\\', start), path.size());
            const std::string name = path.substr(start, end - start);
            hive_node_h child = hivex_node_get_child(handle_, node, name.c_str());
            node = child != 0 ? child : hivex_node_add_child(handle_, node, name.c_str());
            start = end + 1;
        }
        if (node == 0) {
            throw std::runtime_error("libhivex cannot add the key " + path);
        }
        return node;
    }

    void SetValues(hive_node_h key, const std::vector<TPlannedValue>& values) {
        std::vector<std::string> names, data;  // kept alive through the call
        std::vector<hive_set_value> set;
        for (const TPlannedValue& value : values) {
            names.push_back(value.name);
            data.push_back(value.data);
        }
        // A second loop on purpose: growing the vectors can move their strings, so pointers are
        // taken once both are complete.
        for (std::size_t i = 0; i < values.size(); ++i) {
            set.push_back(
                {names[i].data(), static_cast<hive_type>(values[i].type), data[i].size(), data[i].data()});
        }
        // This call replaces all the values of the key, so a path planned twice keeps the values
        // of its last entry.
        if (hivex_node_set_values(handle_, key, set.size(), set.data(), 0) != 0) {
            throw std::runtime_error("libhivex cannot set the values");
        }
    }

    void Commit() {
        // With no file name given, libhivex writes back over the file it opened.
        if (hivex_commit(handle_, nullptr, 0) != 0) {
            throw std::runtime_error("libhivex cannot write the test hive");
        }
    }

  private:
    hive_h* handle_;
};

}  // namespace

void WriteHive(const std::filesystem::path& path, const std::vector<TPlannedKey>& keys) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const std::string bytes = EmptyHiveBytes();
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            throw std::runtime_error("cannot write " + path.string());
        }
    }
    // The block above has closed its stream by now, so libhivex finds the whole empty hive on
    // disk.
    THiveWriter hive(path);
    for (const TPlannedKey& key : keys) {
        hive.SetValues(hive.Key(key.path), key.values);
    }
    hive.Commit();
}

void MarkHiveDirty(const std::filesystem::path& path) {
    std::string hive;
    {
        std::ifstream in(path, std::ios::binary);
        hive.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Starts from the secondary number, so the two differ by one whatever libhivex's commit left
    // in them.
    Put32(hive, 0x04, Get32(hive, 0x08) + 1);
    SetChecksum(hive);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(hive.data(), static_cast<std::streamsize>(hive.size()));
}
