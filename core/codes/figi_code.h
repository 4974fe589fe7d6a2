// core/codes/figi_code.h: FigiCode, a FIGI: a two-consonant prefix, 'G', eight
// consonants or digits and a check digit.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/error.h"
#include "core/result.h"

namespace vorthal {

// FigiCode
//
// A checked FIGI in its canonical spelling: 12 ASCII characters, letters in
// upper case. Held inline; it exists only after its validator accepted it.
// Consonants are the letters 'A' to 'Z' but A, E, I, O and U (Y included).
class FigiCode {
 public:
  static constexpr std::size_t WIDTH = 12;
  static constexpr StaticText KIND = "figi";

  // parse
  //
  // Reads a FIGI, lower-case letters accepted. Fails with the InvalidRecord
  // error of an ASCII text of at most 12 bytes (trailing NULs are dropped), or
  // with InvalidDataType "figi" whose reason is the validator's message,
  // ", got " and the text as given, quoted.
  static Result<FigiCode> parse(std::string_view text);

  // validate
  //
  // Nothing when the text, as it stands (no upper-casing), is a FIGI;
  // otherwise the first failing rule's fixed message: "expected twelve
  // characters", "expected a two-consonant prefix", "expected a non-reserved
  // prefix", "expected G as the third character", "expected eight consonants
  // or digits after the prefix and G", "expected a closing check digit", "the
  // check digit does not close the identifier".
  static std::optional<std::string_view> validate(std::string_view text);

  // check_digit
  //
  // The check digit (0 to 9) of an 11-character body that passes the
  // validator's prefix, reserved-prefix, 'G' and body rules, by the CUSIP rule
  // (values doubled at the odd positions, digit sum). None for any other body.
  static std::optional<int> check_digit(std::string_view body);

  // is_reserved_prefix
  //
  // Whether the two characters are a prefix that FIGI reserves: "BS", "BM",
  // "GG", "GB", "GH", "KY" or "VG".
  static bool is_reserved_prefix(std::string_view prefix);

  // is_canonical
  //
  // Whether the text is already a FIGI as stored: 12 ASCII bytes, no letter
  // 'a' to 'z', and validate finds nothing. Never upper-cases.
  static bool is_canonical(std::string_view text);

  std::string_view text() const { return {text_.data(), text_.size()}; }

  friend bool operator==(const FigiCode&, const FigiCode&) = default;
  friend auto operator<=>(const FigiCode&, const FigiCode&) = default;

 private:
  FigiCode() = default;

  std::array<char, WIDTH> text_{};
};

}  // namespace vorthal
