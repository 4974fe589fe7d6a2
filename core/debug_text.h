// core/debug_text.h: short display texts that other messages and documents
// embed: the findings of short US-ASCII checks, the hexadecimal text of byte
// values and the text of FIX decimals.
//
// The debug forms of datatypes and fields are members (DataType::debug,
// Field::debug, Field::layout_text) and are written in debug_text.cc, beside
// these. Debug forms are for diagnostics and are never parsed back.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vorthal {

// AsciiFinding
//
// What a check of a short US-ASCII text found wrong: the text is empty, holds
// a byte above 0x7F or a control byte (the byte and its position), or is too
// long (its length in bytes).
class AsciiFinding {
 public:
  enum class Kind : std::uint8_t { Empty, NonAscii, Control, TooLong };

  static AsciiFinding empty() { return AsciiFinding(Kind::Empty, 0, 0); }
  static AsciiFinding non_ascii(std::uint8_t byte, std::uint64_t position) {
    return AsciiFinding(Kind::NonAscii, byte, position);
  }
  static AsciiFinding control(std::uint8_t byte, std::uint64_t position) {
    return AsciiFinding(Kind::Control, byte, position);
  }
  static AsciiFinding too_long(std::uint64_t length) {
    return AsciiFinding(Kind::TooLong, 0, length);
  }

  Kind kind() const { return kind_; }
  // The byte found (NonAscii, Control), else 0.
  std::uint8_t byte() const { return byte_; }
  // The byte's position (NonAscii, Control) or the length (TooLong).
  std::uint64_t count() const { return count_; }

  // text
  //
  // The last slot of "expected {} of 1 to {} ASCII bytes, got {}": "" (two
  // double quotes) for an empty text, "a non-ASCII byte 0xC3 at 0", "a control
  // byte 0x09 at 3" (the byte in two upper-case hexadecimal digits) and
  // "12 bytes".
  std::string text() const;

  friend bool operator==(const AsciiFinding&, const AsciiFinding&) = default;

 private:
  AsciiFinding(Kind kind, std::uint8_t byte, std::uint64_t count)
      : kind_(kind), byte_(byte), count_(count) {}

  Kind kind_;
  std::uint8_t byte_;
  std::uint64_t count_;
};

// write_hex_text
//
// Every byte as two lower-case hexadecimal digits, in order, without
// separator or prefix (0x0A 0xFF gives 0aff); nothing for no bytes. The text
// of a byte value (SmallBytes::hex_text).
void write_hex_text(std::string& out, std::span<const std::uint8_t> bytes);
std::string hex_text(std::span<const std::uint8_t> bytes);

// fix_decimal_text
//
// The text of a FIX decimal, a signed count of units of 10^-18: the decimal
// text at scale 18 without trailing fractional zeros and without a trailing
// point ("1.5", "2", "100", "0", "-0.000000000000000001").
std::string fix_decimal_text(__int128 units);

}  // namespace vorthal
