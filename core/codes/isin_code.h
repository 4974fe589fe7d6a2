// core/codes/isin_code.h: IsinCode, an ISIN: a two-letter prefix, nine
// alphanumerics and a check digit.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/error.h"
#include "core/result.h"

namespace vorthal {

// IsinCode
//
// A checked ISIN in its canonical spelling: 12 ASCII characters, letters in
// upper case. Held inline; it exists only after its validator accepted it.
// The prefix is not looked up in any country table.
class IsinCode {
 public:
  static constexpr std::size_t WIDTH = 12;
  static constexpr StaticText KIND = "isin";

  // parse
  //
  // Reads an ISIN, lower-case letters accepted. Fails with the InvalidRecord
  // error of an ASCII text of at most 12 bytes (trailing NULs are dropped), or
  // with InvalidDataType "isin" whose reason is the validator's message,
  // ", got " and the text as given, quoted.
  static Result<IsinCode> parse(std::string_view text);

  // validate
  //
  // Nothing when the text, as it stands (no upper-casing), is an ISIN;
  // otherwise the first failing rule's fixed message: "expected twelve
  // characters", "expected a two-letter prefix" (upper case only), "expected
  // nine alphanumerics after the prefix", "expected a closing check digit",
  // "the check digit does not close the number".
  static std::optional<std::string_view> validate(std::string_view text);

  // check_digit
  //
  // The check digit (0 to 9) of an 11-character body: two letters 'A' to 'Z',
  // then digits and upper-case letters. Letters expand to the two digits of
  // their value; from the last digit backwards every second one, the last
  // included, is doubled (digit sum). None for any other body.
  static std::optional<int> check_digit(std::string_view body);

  // is_canonical
  //
  // Whether the text is already an ISIN as stored: 12 ASCII bytes, no letter
  // 'a' to 'z', and validate finds nothing. Never upper-cases.
  static bool is_canonical(std::string_view text);

  std::string_view text() const { return {text_.data(), text_.size()}; }

  friend bool operator==(const IsinCode&, const IsinCode&) = default;
  friend auto operator<=>(const IsinCode&, const IsinCode&) = default;

 private:
  IsinCode() = default;

  std::array<char, WIDTH> text_{};
};

}  // namespace vorthal
