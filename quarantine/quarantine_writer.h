// A copy's bytes on their way in and out of the quarantine, block by block as the file
// is read: the writer hashes the original bytes and writes them scrambled; the reader
// unscrambles them and, at the end, holds them to the record's size and hash, so a copy
// changed since it was kept is never taken for the original.
#pragma once

#include "scramble.h"
#include "sha256.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Where bytes go (the copy's file, or the restored file).
class TByteSink {
  public:
    virtual ~TByteSink() = default;
    // false when not all of `bytes` could be written.
    virtual bool Write(std::span<const std::uint8_t> bytes) = 0;
    // false when what was written could not be made to last.
    virtual bool Flush() = 0;
};

// Where bytes come from.
class TByteSource {
  public:
    virtual ~TByteSource() = default;
    // How many bytes were put at the start of `into`, 0 at the end; nullopt when the read
    // failed.
    virtual std::optional<std::size_t> Read(std::span<std::uint8_t> into) = 0;
};

// What a copy holds: the original's size and hash.
struct TKeptBytes {
    std::uint64_t Size = 0;
    TSha256Digest Sha256{};
};

// The largest file a copy is kept of: what the quarantine keeps in all. A larger file,
// a sparse one of terabytes among them, could fill the machine's disk and would be
// removed at the next cleaning anyway; it stays where it is.
inline constexpr std::uint64_t kMaxCopySize = std::uint64_t{1} << 30;

class TQuarantineWriter {
  public:
    TQuarantineWriter(TByteSink& sink, const TSalt& salt, std::uint64_t maxSize = kMaxCopySize)
        : sink_(sink), salt_(salt), maxSize_(maxSize) {}
    // Writes the next block of the original, scrambled; false once any write failed, or
    // once the original goes past the largest size a copy is kept of (TooLarge), before
    // anything past it is written.
    bool Write(std::span<const std::uint8_t> block);
    // Whether the original went past the largest size a copy is kept of.
    bool TooLarge() const { return tooLarge_; }
    // The size and hash of all the original given, once everything was written and
    // flushed; nullopt when a write or the flush failed.
    std::optional<TKeptBytes> Finish();

  private:
    TByteSink& sink_;
    TSalt salt_;
    std::uint64_t maxSize_;
    TSha256 hash_;
    std::uint64_t size_ = 0;
    bool failed_ = false;
    bool tooLarge_ = false;
    std::array<std::uint8_t, 4096> scrambled_{};
};

// Why a copy was not given back whole.
enum class TRestoreFault {
    None,
    Read,   // the copy could not be read
    Write,  // the restored bytes could not be written or flushed
    Size,   // the copy holds more or fewer bytes than the record says
    Hash,   // its bytes do not hash to the record's
};

class TQuarantineReader {
  public:
    TQuarantineReader(TByteSource& source, const TSalt& salt, const TKeptBytes& expected)
        : source_(source), salt_(salt), expected_(expected) {}
    // The next original bytes at the start of `into`: how many, 0 at the end; nullopt
    // when the read failed or the copy goes on past the record's size (Fault() says).
    std::optional<std::size_t> Read(std::span<std::uint8_t> into);
    // Once Read gave 0: None only when the size and hash are the record's.
    TRestoreFault Finish() const;

  private:
    TByteSource& source_;
    TSalt salt_;
    TKeptBytes expected_;
    TSha256 hash_;
    std::uint64_t size_ = 0;
    TRestoreFault fault_ = TRestoreFault::None;
};

// Gives a copy back into `sink`, whole or with the fault that stopped it; the sink may
// then hold some of it, which the caller removes.
TRestoreFault Restore(TByteSource& copy, const TSalt& salt, const TKeptBytes& expected, TByteSink& sink);
