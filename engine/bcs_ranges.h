#pragma once
// A file read for matching, its holes left unread where the system says where its data
// lies. A sparse file on Windows (FILE_ATTRIBUTE_SPARSE_FILE) tells which ranges of it
// hold data (FSCTL_QUERY_ALLOCATED_RANGES); only those are read, and the gaps between
// them, which read as zeros, are matched as zeros without being read, so that a
// terabyte of holes in a temp folder costs what its data does. Where the system does not
// answer, the file is read on from where the answers stopped: no byte is skipped that the
// system did not say is a hole.

#include "bcs_stream.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// One range of a file that holds data.
struct TDataRange {
    std::uint64_t Start = 0;
    std::uint64_t Length = 0;

    bool operator==(const TDataRange&) const = default;
};

// How many ranges are asked for at a time: a file with more is asked again from where
// the last one ended.
inline constexpr std::size_t kDataRangesAsked = 64;

// A file open for reading that may tell where its data lies: TReadOnlyFile, or a fake
// in the tests.
class TRangedFile {
  public:
    virtual ~TRangedFile() = default;

    // Reads up to `size` bytes at the current position. Returns 0 and sets `got`
    // (0 at the end of the file), or returns the system's nonzero error code.
    virtual int Read(void* destination, std::size_t size, std::size_t& got) = 0;
    // For a file whose holes the system knows (a sparse file): true, with the current
    // read position and the file's size. False for every other file, read whole.
    virtual bool Sparse(std::uint64_t& position, std::uint64_t& size) = 0;
    // The ranges holding data that lie in [from, end), in file order, at most
    // `ranges.size()` of them: how many were put in `ranges`, none when the rest is a
    // hole; nullopt when the system does not tell.
    virtual std::optional<std::size_t> DataRanges(std::uint64_t from, std::uint64_t end,
                                                  std::span<TDataRange> ranges) = 0;
    // Moves the read position to `at`; false when the system refuses.
    virtual bool SeekTo(std::uint64_t at) = 0;
};

// Matches `file` from its current position to its end into `stream`, reading at most
// `blockSize` bytes at a time; a sparse file's holes are matched as zeros without being
// read. False on a failed read.
bool MatchFile(TRangedFile& file, TMatchStream& stream, std::size_t blockSize);
