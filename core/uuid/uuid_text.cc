#include "core/uuid/uuid_text.h"

#include <string>

#include "core/string/expected_got.h"

namespace vorthal {

namespace {

// The value of a hexadecimal digit of either case, or -1.
int uuid_hex_value(std::uint8_t byte) noexcept {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  return -1;
}

constexpr std::size_t UUID_DIGITS = 32;
// The digits of the groups that a hyphen closes, then of the last group.
constexpr std::size_t UUID_GROUPS[5] = {8, 4, 4, 4, 12};

}  // namespace

Uuid Uuid::from_value(unsigned __int128 value) noexcept {
  std::array<std::uint8_t, SIZE> bytes{};
  for (std::size_t i = 0; i < SIZE; ++i) {
    bytes[SIZE - 1 - i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  return Uuid(bytes);
}

unsigned __int128 Uuid::value() const noexcept {
  unsigned __int128 value = 0;
  for (const std::uint8_t byte : bytes_) value = (value << 8) | byte;
  return value;
}

Error Uuid::parse_error(std::string_view detail, std::size_t length) {
  std::string found(detail);
  found += " in ";
  found += std::to_string(length);
  found += " bytes";
  return Error::invalid_record(
      "$", expected_got("a UUID as sixteen bytes, 32 hexadecimal digits, or the 36-character "
                        "hyphenated spelling",
                        found));
}

Result<Uuid> Uuid::parse(std::string_view input) {
  return parse(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(input.data()),
                                             input.size()));
}

Result<Uuid> Uuid::parse(std::span<const std::uint8_t> input) {
  std::array<std::uint8_t, SIZE> bytes{};
  if (input.size() == SIZE) {
    for (std::size_t i = 0; i < SIZE; ++i) bytes[i] = input[i];
    return Uuid(bytes);
  }
  const bool hyphenated = input.size() == TEXT_SIZE;
  std::size_t digits = 0;
  std::size_t group = 0;         // the group being read (hyphenated form)
  std::size_t group_length = 0;  // its digits so far
  for (std::size_t i = 0; i < input.size(); ++i) {
    const std::uint8_t byte = input[i];
    const int nibble = uuid_hex_value(byte);
    if (nibble < 0) {
      if (!hyphenated || byte != '-') {
        return parse_error("a non-hexadecimal byte at " + std::to_string(i), input.size());
      }
      if (group >= 4 || group_length != UUID_GROUPS[group]) {
        return parse_error("a hyphen at " + std::to_string(i), input.size());
      }
      ++group;
      group_length = 0;
      continue;
    }
    if (digits == UUID_DIGITS) return parse_error("more than 32 digits", input.size());
    bytes[digits / 2] |= static_cast<std::uint8_t>(digits % 2 == 0 ? nibble << 4 : nibble);
    ++digits;
    ++group_length;
  }
  if (digits != UUID_DIGITS || (hyphenated && (group != 4 || group_length != UUID_GROUPS[4]))) {
    return parse_error(std::to_string(digits) + " digits", input.size());
  }
  return Uuid(bytes);
}

void format_uuid_text(const Uuid& uuid, std::span<char, Uuid::TEXT_SIZE> out) noexcept {
  constexpr char DIGITS[] = "0123456789abcdef";
  std::size_t at = 0;
  for (std::size_t i = 0; i < Uuid::SIZE; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out[at++] = '-';
    const std::uint8_t byte = uuid.bytes()[i];
    out[at++] = DIGITS[byte >> 4];
    out[at++] = DIGITS[byte & 0x0F];
  }
}

}  // namespace vorthal
