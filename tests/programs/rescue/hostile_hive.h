#pragma once
// Hives that libhivex would never write, made by hand from one it wrote: each change
// below is a fault a damaged or crafted SOFTWARE hive can hold.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The value named `to` (an ASCII name) now points at the data cell of the value named
// `from`, with its length: two values share one cell.
void ShareDataCell(const std::filesystem::path& hive, const std::string& from, const std::string& to);

// The base block claims `bytes` of bins, whatever the file holds.
void ClaimBins(const std::filesystem::path& hive, std::uint32_t bytes);

// The value named `name` (an ASCII name) holds `data`, over 16,344 bytes, as Windows
// stores such data: a "db" record, its list of segments and the segments of 16,344
// bytes at most, in a bin added at the end of the hive.
void StoreAsBigData(const std::filesystem::path& hive, const std::string& name, const std::string& data);

// Every value of `names` (ASCII names) claims `claimed` bytes of one "db" record whose
// segments are all one cell of 16,344 bytes of text: a small hive whose values
// libhivex reads as megabytes each.
void ShareBigDataRecord(const std::filesystem::path& hive, const std::vector<std::string>& names,
                        std::uint32_t claimed);

// Every value of `names` (ASCII names) holds `data`, from one cell they all point at.
void ShareOneDataCell(const std::filesystem::path& hive, const std::vector<std::string>& names,
                      const std::string& data);

// The value whose name libhivex stored in UTF-16 as `utf16Name` (its bytes) gets an
// unpaired surrogate for its first character: a name that does not decode.
void BreakValueName(const std::filesystem::path& hive, const std::string& utf16Name);

// The key named `key` (an ASCII name that only one key of the hive has) declares one
// subkey more than its list holds: libhivex then refuses to list its subkeys.
void OverstateSubkeys(const std::filesystem::path& hive, const std::string& key);
