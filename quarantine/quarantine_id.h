// A kept copy's identifier, as an administrator types it (/restaurer:ID): the UTC time it
// was kept and 32 random bits, "20261218-041530-3fa9c1d2". The identifier names both
// files of the entry, so a text is taken for one only when it is exactly that form: no
// other text, and no path, ever passes for an identifier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Times as Windows keeps them: 100-nanosecond steps since 1601-01-01 UTC.
inline constexpr std::uint64_t kTicksPerSecond = 10'000'000;
inline constexpr std::uint64_t kTicksPerDay = 86'400 * kTicksPerSecond;

inline constexpr std::size_t kQuarantineIdLength = 24;
// The two files of an entry: the scrambled bytes and the record.
inline constexpr char kDataFileSuffix[] = ".donnees";
inline constexpr char kRecordFileSuffix[] = ".fiche";

// The identifier of a copy kept at `keptAt`, with the caller's `randomBits`; nullopt for
// a time past the year 9999.
std::optional<std::string> QuarantineId(std::uint64_t keptAt, std::uint32_t randomBits);

// Whether `text` is an identifier: four-digit year to second of a real date and time,
// two dashes, eight lowercase hexadecimal digits, nothing else.
bool IsQuarantineId(std::string_view text);
bool IsQuarantineId(std::wstring_view text);

// The time an identifier says its copy was kept, to the second; nullopt for a text
// that is no identifier.
std::optional<std::uint64_t> KeptAtOf(std::string_view id);

std::string DataFileName(std::string_view id);
std::string RecordFileName(std::string_view id);

// What a file of the quarantine folder is to the quarantine.
struct TEntryFile {
    std::string Id;
    bool IsRecord = false;  // ID.fiche; else ID.donnees
};
// The entry that `fileName` belongs to; nullopt for a name that is not ID.donnees or
// ID.fiche.
std::optional<TEntryFile> EntryFileOf(std::string_view fileName);
