/*
 * Moves a copy's bytes between the original and its scrambled form, one block at a time. Both
 * directions hash the original bytes and use the running size as the position for Scramble, so
 * blocks must come in order, but need not be cut alike. A fault stays set and stops later calls.
 */
#include "quarantine_writer.h"

#include <algorithm>
#include <vector>

bool TQuarantineWriter::Write(std::span<const std::uint8_t> block) {
    // Subtracting keeps the test from overflowing. With 8 of 10 bytes used, a block of 3 is
    // refused whole.
    if (!failed_ && block.size() > maxSize_ - size_) {
        tooLarge_ = failed_ = true;
    }
    while (!failed_ && !block.empty()) {
        const std::size_t count = std::min(block.size(), scrambled_.size());
        const auto piece = block.first(count);
        hash_.Update(piece);
        std::copy(piece.begin(), piece.end(), scrambled_.begin());
        // `size_` must still be this piece's start here, so it grows afterwards.
        Scramble(salt_, size_, std::span(scrambled_).first(count));
        size_ += count;
        failed_ = !sink_.Write(std::span(scrambled_).first(count));
        block = block.subspan(count);
    }
    return !failed_;
}

std::optional<TKeptBytes> TQuarantineWriter::Finish() {
    if (failed_ || !sink_.Flush()) {
        failed_ = true;
        return std::nullopt;
    }
    return TKeptBytes{size_, hash_.Final()};
}

std::optional<std::size_t> TQuarantineReader::Read(std::span<std::uint8_t> into) {
    if (fault_ != TRestoreFault::None) {
        return std::nullopt;
    }
    const auto count = source_.Read(into);
    if (!count || *count > into.size()) {
        fault_ = TRestoreFault::Read;
        return std::nullopt;
    }
    // `size_` never passes the expected size, so this cannot wrap.
    if (*count > expected_.Size - size_) {
        fault_ = TRestoreFault::Size;
        return std::nullopt;
    }
    const auto bytes = into.first(*count);
    Scramble(salt_, size_, bytes);
    hash_.Update(bytes);
    size_ += *count;
    return count;
}

TRestoreFault TQuarantineReader::Finish() const {
    if (fault_ != TRestoreFault::None) {
        return fault_;
    }
    if (size_ != expected_.Size) {
        return TRestoreFault::Size;
    }
    return hash_.Final() == expected_.Sha256 ? TRestoreFault::None : TRestoreFault::Hash;
}

TRestoreFault Restore(TByteSource& copy, const TSalt& salt, const TKeptBytes& expected, TByteSink& sink) {
    TQuarantineReader reader(copy, salt, expected);
    std::vector<std::uint8_t> block(64 * 1024);
    while (true) {
        const auto count = reader.Read(block);
        if (!count) {
            // Read has set its fault, which Finish returns.
            return reader.Finish();
        }
        if (*count == 0) {
            break;
        }
        if (!sink.Write(std::span(block).first(*count))) {
            return TRestoreFault::Write;
        }
    }
    // The sink already holds the bytes by now; a mismatch skips the flush.
    if (const TRestoreFault fault = reader.Finish(); fault != TRestoreFault::None) {
        return fault;
    }
    return sink.Flush() ? TRestoreFault::None : TRestoreFault::Write;
}
