// core/codes/sedol_code.h: SedolCode, a SEDOL: six alphanumerics closed by a check
// digit.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/error.h"
#include "core/result.h"

namespace vorthal {

// SedolCode
//
// A checked SEDOL in its canonical spelling: 7 ASCII characters, letters in
// upper case. Held inline; it exists only after its validator accepted it.
class SedolCode {
 public:
  static constexpr std::size_t WIDTH = 7;
  static constexpr StaticText KIND = "sedol";

  // parse
  //
  // Reads a SEDOL, lower-case letters accepted. Fails with the InvalidRecord
  // error of an ASCII text of at most 7 bytes (trailing NULs are dropped), or
  // with InvalidDataType "sedol" whose reason is the validator's message,
  // ", got " and the text as given, quoted.
  static Result<SedolCode> parse(std::string_view text);

  // validate
  //
  // Nothing when the text, as it stands (no upper-casing), is a SEDOL;
  // otherwise the first failing rule's fixed message: "expected seven
  // characters", "expected six alphanumerics before the check digit",
  // "expected a closing check digit", "the check digit does not close the
  // identifier".
  static std::optional<std::string_view> validate(std::string_view text);

  // check_digit
  //
  // The check digit (0 to 9) of a 6-character body of digits and upper-case
  // letters (vowels included): the values weighted 1, 3, 1, 7, 3, 9 and
  // summed, then (10 - sum mod 10) mod 10. None for any other body.
  static std::optional<int> check_digit(std::string_view body);

  std::string_view text() const { return {text_.data(), text_.size()}; }

  friend bool operator==(const SedolCode&, const SedolCode&) = default;
  friend auto operator<=>(const SedolCode&, const SedolCode&) = default;

 private:
  SedolCode() = default;

  std::array<char, WIDTH> text_{};
};

}  // namespace vorthal
