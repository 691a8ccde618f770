#pragma once
// bcs_scan: the signature scanning engine.
//
// A signature is a name and a pattern text, read from the scrambled signature file
// sf.dat. The text is a run of two-character pairs: two hexadecimal digits stand for
// one byte, a pair holding '?', a blank or ':' is a wildcard that matches any byte.
// Loading compiles every pattern once into parallel value/mask arrays (a wildcard has
// mask 0, so position j matches when (byte & mask[j]) == value[j]) and picks, per
// pattern, an anchor: four neighbouring positions, literal bytes where it has four
// together, the rarest such.
//
// The search makes one pass over the bytes. At each position four small tables, one
// per anchor position, say which groups of signatures could have their anchor there
// (an AND of four lookups, 64 positions at a time with AVX-512 or 32 with AVX2 where
// the processor has them). With thousands of signatures those tables would let
// nearly every position through; the anchors of four literal bytes then go through
// a bitmap indexed by a hash of the four bytes instead. A position that passes leads,
// by the same hash, to the few signatures anchored on exactly those bytes, and each
// is verified exactly, byte by byte, around the anchor. The signature earliest in
// the file that occurs anywhere names the file.
//
// Worked example: the text "4D??90C3" gives value 4D 00 90 C3, mask FF 00 FF FF;
// its anchor starts at position 0. In the six bytes 7A 4D 17 90 C3 00 the tables
// let only position 1 through; the check there compares 4D, skips 17, compares 90
// and C3, and the signature is found at offset 1.

#include "bcs_format.h"
#include "bcs_signatures.h"
#include "bcs_stream.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

class TReadOnlyFile;

// The window program's name for the signatures of a load.
using TSignatureTable = TSignatures;

// The signatures of the last successful load, in file order, with their search:
// present from a LoadSignatures that returned true until FreeSignatures.
extern std::unique_ptr<TSignatureTable> SignatureTable;
// Signature records read by the last load, header excluded.
extern std::size_t SignatureCount;

// SignatureTable, or no signatures at all while none is loaded.
const TSignatures& LoadedSignatures();

// Reads the signature file once, to its end (a pipe is waited for), and builds a new
// SignatureTable from its bytes (SignaturesFromBytes). False, with no table, when the
// file cannot be opened or read, ends inside a record after the first one, or goes on
// past kMaxSignatureFileSize; `failure` then says which. A file shorter than one
// record, or the header alone, loads with no signature. Throws EBadPatternPair for a bad
// pair, leaving no table.
bool LoadSignatures(const std::filesystem::path& path, TLoadFailure& failure);
bool LoadSignatures(const std::filesystem::path& path);
// Releases the table, if any.
void FreeSignatures();

// The working buffer of a run: 16 MiB, reused for every file. Its bytes are not
// cleared, so memory the scans never reach is never touched.
inline constexpr std::size_t kFileBufferSize = 16'777'216;
// Files are read this many bytes at a time.
inline constexpr std::size_t kReadBlockSize = 32000;
class TFileBuffer {
  public:
    TFileBuffer() : bytes_(std::make_unique_for_overwrite<std::uint8_t[]>(kFileBufferSize)) {}
    operator std::span<std::uint8_t>() { return {bytes_.get(), kFileBufferSize}; }

  private:
    std::unique_ptr<std::uint8_t[]> bytes_;
};
inline TFileBuffer AllocateFileBuffer() {
    return TFileBuffer();
}

// Scans one file against `signatures`, all of its bytes whatever its size, through a
// TMatchStream over `buffer` (kFileBufferSize in a run; at least kMinFileBufferSize),
// reading at most `blockSize` bytes at a time (a tool that reads in larger blocks gives a
// buffer of kCarriedBytes + 64 + blockSize bytes). A sparse file on Windows is read by the
// ranges the system says hold data, its holes matched as zeros unread (bcs_ranges.h).
// True when the file was opened and read to its end, `info` then holding the answer;
// false when it cannot be opened or read or the buffer is too small, `info` left
// untouched.
bool ScanFile(const TSignatures& signatures, const std::filesystem::path& path,
              std::span<std::uint8_t> buffer, TVirusInfo& info, std::size_t blockSize = kReadBlockSize);
// The same for a file already open, read from its current position to its end: what a
// cleaning erases is then the very file that was read, whatever its path names meanwhile.
bool ScanFile(const TSignatures& signatures, TReadOnlyFile& file, std::span<std::uint8_t> buffer,
              TVirusInfo& info, std::size_t blockSize = kReadBlockSize);
// Both against SignatureTable.
bool ScanFile(const std::filesystem::path& path, std::span<std::uint8_t> buffer, TVirusInfo& info,
              std::size_t blockSize = kReadBlockSize);
bool ScanFile(TReadOnlyFile& file, std::span<std::uint8_t> buffer, TVirusInfo& info,
              std::size_t blockSize = kReadBlockSize);

// Matches bytes held in memory against SignatureTable and fills `info`.
void MatchSignatures(std::span<const std::uint8_t> data, TVirusInfo& info);

// The first place, counted from 1, where one signature occurs in `data`; 0 when it
// does not occur or its pattern is empty. A plain search, kept as the reference the
// fast search is held against.
std::size_t FindPattern(std::span<const std::uint8_t> data, const TSignatureEntry& entry);
