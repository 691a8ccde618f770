/*
 * Builds an identifier from a time and 32 random bits, and takes one apart again. One template
 * check decides what counts as an identifier for narrow and wide text alike, and the functions
 * that read a time or a file name back go through it before they use the text. Nothing here keeps
 * state, so the calls may come in any order.
 */
#include "quarantine_id.h"

#include <chrono>

namespace {

// Days from 1601-01-01 to 1970-01-01, where the standard library's calendar counts from.
constexpr std::int64_t kDaysFrom1601To1970 = 134'774;
// The first time an identifier's four-digit year cannot hold.
constexpr std::uint64_t kYear10000 =
    static_cast<std::uint64_t>(
        std::chrono::sys_days{std::chrono::year{10000} / 1 / 1}.time_since_epoch().count() +
        kDaysFrom1601To1970) *
    kTicksPerDay;

// Where each piece of an identifier stands: "YYYYMMDD-HHMMSS-xxxxxxxx".
constexpr std::size_t kFirstDash = 8;
constexpr std::size_t kSecondDash = 15;
constexpr std::size_t kRandomStart = 16;

constexpr char kHexDigits[] = "0123456789abcdef";

// Digits are filled in from the last one back, so short numbers get zeros on the left: 7 in two
// digits is "07". A value too large for its width loses its high digits, so callers keep to the
// width.
void AppendNumber(std::string& out, unsigned value, std::size_t digits) {
    std::string number(digits, '0');
    for (std::size_t i = digits; i-- > 0; value /= 10) {
        number[i] = static_cast<char>('0' + value % 10);
    }
    out += number;
}

template <typename TChar>
bool IsDigit(TChar c) {
    return c >= '0' && c <= '9';
}

template <typename TChar>
unsigned NumberAt(std::basic_string_view<TChar> text, std::size_t start, std::size_t count) {
    unsigned value = 0;
    for (std::size_t i = start; i < start + count; ++i) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return value;
}

template <typename TChar>
bool IsId(std::basic_string_view<TChar> text) {
    if (text.size() != kQuarantineIdLength || text[kFirstDash] != '-' || text[kSecondDash] != '-') {
        return false;
    }
    // Covers the date and the time; the bound stops before the second dash, which was checked
    // above.
    for (std::size_t i = 0; i < kRandomStart - 1; ++i) {
        if (i != kFirstDash && !IsDigit(text[i])) {
            return false;
        }
    }
    for (std::size_t i = kRandomStart; i < text.size(); ++i) {
        if (!IsDigit(text[i]) && !(text[i] >= 'a' && text[i] <= 'f')) {
            return false;
        }
    }
    // The places read here are known to be digits by now. `ok()` refuses a date such as 20250229,
    // and the year bound keeps KeptAtOf's day count from going below zero.
    const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(NumberAt(text, 0, 4))),
                                           std::chrono::month(NumberAt(text, 4, 2)),
                                           std::chrono::day(NumberAt(text, 6, 2))};
    return date.ok() && date.year() >= std::chrono::year(1601) && NumberAt(text, 9, 2) < 24 &&
           NumberAt(text, 11, 2) < 60 && NumberAt(text, 13, 2) < 60;
}

}  // namespace

std::optional<std::string> QuarantineId(std::uint64_t keptAt, std::uint32_t randomBits) {
    if (keptAt >= kYear10000) {
        return std::nullopt;
    }
    const auto days = static_cast<std::int64_t>(keptAt / kTicksPerDay) - kDaysFrom1601To1970;
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
    // What is left of the day, with parts of a second dropped: 04:15:30 is 15330, and the lines
    // below get back 15330 / 3600 = 4, 255 % 60 = 15 and 15330 % 60 = 30.
    const auto seconds = static_cast<unsigned>(keptAt % kTicksPerDay / kTicksPerSecond);
    std::string id;
    id.reserve(kQuarantineIdLength);
    AppendNumber(id, static_cast<unsigned>(static_cast<int>(date.year())), 4);
    AppendNumber(id, static_cast<unsigned>(date.month()), 2);
    AppendNumber(id, static_cast<unsigned>(date.day()), 2);
    id += '-';
    AppendNumber(id, seconds / 3600, 2);
    AppendNumber(id, seconds / 60 % 60, 2);
    AppendNumber(id, seconds % 60, 2);
    id += '-';
    // Highest four bits first, so leading zeros stay and eight digits come out.
    for (int shift = 28; shift >= 0; shift -= 4) {
        id += kHexDigits[(randomBits >> shift) & 15];
    }
    return id;
}

bool IsQuarantineId(std::string_view text) {
    return IsId(text);
}

bool IsQuarantineId(std::wstring_view text) {
    return IsId(text);
}

std::optional<std::uint64_t> KeptAtOf(std::string_view id) {
    if (!IsId(id)) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(NumberAt(id, 0, 4))),
                                           std::chrono::month(NumberAt(id, 4, 2)),
                                           std::chrono::day(NumberAt(id, 6, 2))};
    // 1601-01-01 gives -134774 + 134774 = 0, the lowest count IsId lets through.
    const std::int64_t days = std::chrono::sys_days(date).time_since_epoch().count() + kDaysFrom1601To1970;
    const std::uint64_t seconds =
        NumberAt(id, 9, 2) * 3600u + NumberAt(id, 11, 2) * 60u + NumberAt(id, 13, 2);
    return static_cast<std::uint64_t>(days) * kTicksPerDay + seconds * kTicksPerSecond;
}

std::string DataFileName(std::string_view id) {
    return std::string(id) + kDataFileSuffix;
}

std::string RecordFileName(std::string_view id) {
    return std::string(id) + kRecordFileSuffix;
}

std::optional<TEntryFile> EntryFileOf(std::string_view fileName) {
    // A name shorter than an identifier is taken whole, which leaves an empty suffix; the length
    // check in IsId then refuses it.
    const std::string_view id = fileName.substr(0, kQuarantineIdLength);
    const std::string_view suffix = fileName.substr(id.size());
    if (!IsQuarantineId(id) ||
        (suffix != std::string_view(kDataFileSuffix) && suffix != std::string_view(kRecordFileSuffix))) {
        return std::nullopt;
    }
    return TEntryFile{std::string(id), suffix == std::string_view(kRecordFileSuffix)};
}
