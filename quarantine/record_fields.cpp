/*
 * Turns tagged fields into bytes and back. Text, Number32 and Number64 go through Bytes, which
 * appends tag, length and payload to the caller's vector. On the way back, Next cuts one field at
 * a time off the front of rest_, and Number32Of or Number64Of decodes a payload of the right
 * width. Reading copies nothing: a payload points into the bytes the reader was given, so those
 * must outlive it.
 */
#include "record_fields.h"

void AppendLittleEndian(std::vector<std::uint8_t>& out, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

std::uint64_t LittleEndianAt(std::span<const std::uint8_t> bytes, std::size_t width) {
    std::uint64_t value = 0;
    // The index is tested before it is lowered, so it runs from width - 1 down to 0 without
    // wrapping. Bytes 34 12 (hex) give 0x12, then 0x1234.
    for (std::size_t i = width; i-- > 0;) {
        value = value << 8 | bytes[i];
    }
    return value;
}

void TFieldWriter::Bytes(std::uint16_t tag, std::span<const std::uint8_t> payload) {
    AppendLittleEndian(out_, tag, 2);
    AppendLittleEndian(out_, payload.size(), 4);
    out_.insert(out_.end(), payload.begin(), payload.end());
}

void TFieldWriter::Text(std::uint16_t tag, std::string_view utf8) {
    Bytes(tag, std::span(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size()));
}

void TFieldWriter::Number32(std::uint16_t tag, std::uint32_t value) {
    std::vector<std::uint8_t> payload;
    AppendLittleEndian(payload, value, 4);
    Bytes(tag, payload);
}

void TFieldWriter::Number64(std::uint16_t tag, std::uint64_t value) {
    std::vector<std::uint8_t> payload;
    AppendLittleEndian(payload, value, 8);
    Bytes(tag, payload);
}

std::optional<TField> TFieldReader::Next() {
    // LittleEndianAt does not check its bounds, so the header must be known to be whole before it
    // is read. An empty rest gives nullopt too; AtEnd tells that end from a cut field.
    if (rest_.size() < kFieldHeaderSize) {
        return std::nullopt;
    }
    const auto tag = static_cast<std::uint16_t>(LittleEndianAt(rest_, 2));
    const std::uint64_t length = LittleEndianAt(rest_.subspan(2), 4);
    // The check above keeps this subtraction from wrapping. With 10 bytes left, 4 can be payload,
    // so a length of 5 is refused; rest_ stays put and a further call fails the same way.
    if (length > rest_.size() - kFieldHeaderSize) {
        return std::nullopt;
    }
    const TField field{tag, rest_.subspan(kFieldHeaderSize, static_cast<std::size_t>(length))};
    rest_ = rest_.subspan(kFieldHeaderSize + field.Payload.size());
    return field;
}

std::optional<std::uint32_t> Number32Of(std::span<const std::uint8_t> payload) {
    if (payload.size() != 4) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(LittleEndianAt(payload, 4));
}

std::optional<std::uint64_t> Number64Of(std::span<const std::uint8_t> payload) {
    if (payload.size() != 8) {
        return std::nullopt;
    }
    return LittleEndianAt(payload, 8);
}
