// core/uuid/uuid_text.h: Uuid, the 16 bytes of a UUID, read from the texts and
// bytes that spell one and written as its hyphenated text.
//
// The byte order is that of RFC 9562: the first two hexadecimal digits of the
// text are the first byte. Every place that accepts a UUID from outside reads
// it with Uuid::parse; every place that writes one as text uses
// format_uuid_text.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/error.h"
#include "core/result.h"

namespace vorthal {

class Uuid {
 public:
  static constexpr std::size_t SIZE = 16;
  // The length of the hyphenated text, 8-4-4-4-12 digits.
  static constexpr std::size_t TEXT_SIZE = 36;

  // The nil UUID.
  constexpr Uuid() noexcept = default;
  explicit constexpr Uuid(const std::array<std::uint8_t, SIZE>& bytes) noexcept : bytes_(bytes) {}

  // from_value
  //
  // The UUID whose bytes are the value, most significant byte first.
  static Uuid from_value(unsigned __int128 value) noexcept;

  // parse
  //
  // Reads a UUID; the input's length decides how:
  //   16 bytes: the bytes themselves, whatever they are (so a 16-character
  //     text is raw bytes, never digits);
  //   36 bytes: five groups of 8, 4, 4, 4 and 12 hexadecimal digits joined by
  //     single "-";
  //   any other length: exactly 32 hexadecimal digits and nothing else.
  // Digits may be of either case. Fails with parse_error and the first fault
  // met: "a non-hexadecimal byte at {i}" (a "-" of the 32-digit form
  // included), "a hyphen at {i}" for a "-" that does not close a group of the
  // expected length, "more than 32 digits" at the 33rd digit, and "{n}
  // digits" when the input ends short of 32 digits or of a full last group.
  static Result<Uuid> parse(std::span<const std::uint8_t> input);
  static Result<Uuid> parse(std::string_view input);

  // parse_error
  //
  // InvalidRecord at "$": "expected a UUID as sixteen bytes, 32 hexadecimal
  // digits, or the 36-character hyphenated spelling, got {detail} in
  // {length} bytes".
  static Error parse_error(std::string_view detail, std::size_t length);

  const std::array<std::uint8_t, SIZE>& bytes() const noexcept { return bytes_; }

  // value
  //
  // The bytes as one number, the first byte most significant (the payload of
  // a uuid scalar).
  unsigned __int128 value() const noexcept;

  friend constexpr bool operator==(const Uuid&, const Uuid&) noexcept = default;
  friend constexpr auto operator<=>(const Uuid&, const Uuid&) noexcept = default;

 private:
  std::array<std::uint8_t, SIZE> bytes_{};
};

// format_uuid_text
//
// Writes the UUID as 36 characters into the buffer: lower-case hexadecimal in
// groups of 8, 4, 4, 4 and 12 digits joined by "-".
void format_uuid_text(const Uuid& uuid, std::span<char, Uuid::TEXT_SIZE> out) noexcept;

}  // namespace vorthal
