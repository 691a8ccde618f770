// The fields a record is made of, as bytes: a 16-bit tag, a 32-bit length and that many
// bytes, numbers little-endian. The reader takes bytes from anyone: it never reads past
// the end it was given, and says a field cut there rather than guess.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

inline constexpr std::size_t kFieldHeaderSize = 6;

struct TField {
    std::uint16_t Tag = 0;
    std::span<const std::uint8_t> Payload;
};

class TFieldWriter {
  public:
    explicit TFieldWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void Bytes(std::uint16_t tag, std::span<const std::uint8_t> payload);
    void Text(std::uint16_t tag, std::string_view utf8);
    void Number32(std::uint16_t tag, std::uint32_t value);
    void Number64(std::uint16_t tag, std::uint64_t value);

  private:
    std::vector<std::uint8_t>& out_;
};

class TFieldReader {
  public:
    explicit TFieldReader(std::span<const std::uint8_t> bytes) : rest_(bytes) {}
    bool AtEnd() const { return rest_.empty(); }
    // The next field; nullopt when its header or its payload goes past the end.
    std::optional<TField> Next();

  private:
    std::span<const std::uint8_t> rest_;
};

// A field's payload as a number of its exact width; nullopt for any other length.
std::optional<std::uint32_t> Number32Of(std::span<const std::uint8_t> payload);
std::optional<std::uint64_t> Number64Of(std::span<const std::uint8_t> payload);
// Little-endian numbers within a byte run.
void AppendLittleEndian(std::vector<std::uint8_t>& out, std::uint64_t value, std::size_t width);
std::uint64_t LittleEndianAt(std::span<const std::uint8_t> bytes, std::size_t width);
