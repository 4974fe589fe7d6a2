// core/codes/cusip_code.h: CusipCode, a CUSIP: eight alphanumerics closed by a
// check digit.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/error.h"
#include "core/result.h"

namespace vorthal {

// CusipCode
//
// A checked CUSIP in its canonical spelling: 9 ASCII characters, letters in
// upper case. Held inline; it exists only after its validator accepted it.
class CusipCode {
 public:
  static constexpr std::size_t WIDTH = 9;
  static constexpr StaticText KIND = "cusip";

  // parse
  //
  // Reads a CUSIP, lower-case letters accepted. Fails with the InvalidRecord
  // error of an ASCII text of at most 9 bytes (trailing NULs are dropped), or
  // with InvalidDataType "cusip" whose reason is the validator's message,
  // ", got " and the text as given, quoted.
  static Result<CusipCode> parse(std::string_view text);

  // validate
  //
  // Nothing when the text, as it stands (no upper-casing), is a CUSIP;
  // otherwise the first failing rule's fixed message: "expected nine
  // characters", "expected eight alphanumerics before the check digit",
  // "expected a closing check digit", "the check digit does not close the
  // identifier".
  static std::optional<std::string_view> validate(std::string_view text);

  // check_digit
  //
  // The check digit (0 to 9) of an 8-character body of digits and upper-case
  // letters; none for any other body.
  static std::optional<int> check_digit(std::string_view body);

  std::string_view text() const { return {text_.data(), text_.size()}; }

  friend bool operator==(const CusipCode&, const CusipCode&) = default;
  friend auto operator<=>(const CusipCode&, const CusipCode&) = default;

 private:
  CusipCode() = default;

  std::array<char, WIDTH> text_{};
};

}  // namespace vorthal
