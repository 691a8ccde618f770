/*
 * Gathers bytes into line_ and hands each decoded line to onLine_. The first bytes wait in start_
 * until they settle the encoding; after that Feed takes UTF-8 by stretches and UTF-16 byte by
 * byte, and EndLine decodes. What is pending lives in members, so a piece may end inside a mark, a
 * character or a line. Finish must follow the last Feed, or a last line without a break is lost.
 */
#include "journal_lines.h"

#include "wide_text.h"

void TJournalLines::Feed(std::string_view bytes) {
    while (!bytes.empty() && encoding_ == TEncoding::Utf8) {
        // A whole stretch up to the next break at once: most of a file goes this way.
        const std::size_t end = bytes.find('\n');
        line_.append(bytes.substr(0, end));
        KeepLineBounded();
        if (end == std::string_view::npos) {
            return;
        }
        EndLine();
        bytes.remove_prefix(end + 1);
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char byte = bytes[i];
        if (encoding_ == TEncoding::Utf8) {
            Feed(bytes.substr(i));
            return;
        }
        if (encoding_ != TEncoding::Unknown) {
            Byte(byte);
            continue;
        }
        // EF alone could still begin a mark, so it waits; M cannot, and settles UTF-8 at once.
        start_ += byte;
        if (start_ == "\xFF\xFE" || start_ == "\xFE\xFF") {
            encoding_ = start_[0] == '\xFF' ? TEncoding::Utf16Le : TEncoding::Utf16Be;
        } else if (start_ == "\xEF\xBB\xBF") {
            encoding_ = TEncoding::Utf8;
        } else if (!std::string_view("\xEF\xBB\xBF").starts_with(start_) && start_ != "\xFF" &&
                   start_ != "\xFE") {
            // No mark: UTF-8, the bytes read so far are text.
            encoding_ = TEncoding::Utf8;
            for (const char held : std::string(std::move(start_))) {
                Byte(held);
            }
        }
        if (encoding_ != TEncoding::Unknown) {
            start_.clear();
        }
    }
}

void TJournalLines::Byte(char byte) {
    line_ += byte;
    if (encoding_ == TEncoding::Utf8) {
        if (byte == '\n') {
            line_.pop_back();
            EndLine();
        }
    } else {
        oddByte_ = !oddByte_;
        const std::size_t size = line_.size();
        // Only a whole unit can be a break: in little-endian 41 0A 00 01, the 0A 00 straddles two
        // units and is none.
        if (!oddByte_) {
            const char other = line_[size - 2];
            const bool lineFeed = encoding_ == TEncoding::Utf16Le ? other == '\n' && byte == '\0'
                                                                  : other == '\0' && byte == '\n';
            if (lineFeed) {
                line_.resize(size - 2);
                EndLine();
                return;
            }
        }
    }
    KeepLineBounded();
}

void TJournalLines::KeepLineBounded() {
    // Cut to about half the limit, not to the limit, so a very long line is not moved at each new
    // byte: 262145 bytes lose 131072 and keep 131073.
    if (line_.size() > kMostLineBytes) {
        // Keep the end: an even number of bytes goes, so UTF-16 units stay whole.
        line_.erase(0, line_.size() - kMostLineBytes / 2 - (line_.size() - kMostLineBytes / 2) % 2);
        damaged_ = true;
    }
}

void TJournalLines::EndLine() {
    std::wstring text;
    if (encoding_ == TEncoding::Utf8) {
        text = Utf8ToWideKeepingBytes(line_);
    } else {
        text.reserve(line_.size() / 2);
        // An odd last byte, from a file cut inside a unit, is dropped.
        for (std::size_t i = 0; i + 1 < line_.size(); i += 2) {
            // Without the unsigned cast, E9 could turn negative and fill the high byte with ones.
            const auto first = static_cast<unsigned char>(line_[i]);
            const auto second = static_cast<unsigned char>(line_[i + 1]);
            text += static_cast<wchar_t>(encoding_ == TEncoding::Utf16Le ? first | second << 8
                                                                         : first << 8 | second);
        }
    }
    if (text.ends_with(L'\r')) {
        text.pop_back();
    }
    onLine_(text, damaged_);
    line_.clear();
    damaged_ = false;
    oddByte_ = false;
}

void TJournalLines::Finish() {
    // A file as short as EF BB never settles its encoding in Feed, and is read as UTF-8 text.
    if (encoding_ == TEncoding::Unknown && !start_.empty()) {
        encoding_ = TEncoding::Utf8;
        for (const char held : std::string(std::move(start_))) {
            Byte(held);
        }
    }
    if (!line_.empty()) {
        EndLine();
    }
}
