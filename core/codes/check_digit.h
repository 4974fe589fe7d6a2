// core/codes/check_digit.h: what the check-digit identifier codes (CUSIP, SEDOL,
// ISIN, FIGI) share: the value of a character, the doubling digit-sum rule of
// CUSIP and FIGI, and the parse steps every code runs before its own
// validator.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "core/error.h"
#include "core/result.h"
#include "core/string/ascii.h"

namespace vorthal {

// check_char_value
//
// The value a character has in every check-digit routine: '0' to '9' are 0
// to 9, 'A' to 'Z' are 10 to 35; any other character (lower-case letters
// included) has none, answered as -1.
constexpr int check_char_value(char c) {
  if (is_ascii_digit(c)) return c - '0';
  if (is_ascii_upper(c)) return c - 'A' + 10;
  return -1;
}

// doubled_digit_sum_check_digit
//
// The check digit of the CUSIP rule over a body of any length: the value of
// each character, doubled at the odd positions (counted from 0), adds the
// sum of its decimal digits; the digit is (10 - sum mod 10) mod 10. None when
// a character has no value.
std::optional<int> doubled_digit_sum_check_digit(std::string_view body);

// A validator of one code kind: nothing when the text is an identifier,
// otherwise its fixed message.
using CodeValidator = std::optional<std::string_view> (*)(std::string_view text);

namespace check_digit_internal {

// ascii_text_at_most
//
// ascii_code_text (core/codes/code_text.h) with a width: the ASCII text that the
// given bytes hold, trailing NUL bytes dropped, as a view into them. Fails
// with InvalidRecord at "$", expected "ASCII text of at most {width} bytes",
// on the first NUL before the end ("a NUL byte at {i}"), then on the first
// byte above 0x7F ("a non-ASCII byte 0x{XX} at {i}"), then when more than
// width bytes remain ("{n} bytes").
Result<std::string_view> ascii_text_at_most(std::string_view bytes, std::size_t width);

// parse_code_text
//
// The parse steps shared by the four codes: reads the text with
// ascii_text_at_most (width = out.size()), writes its upper-cased copy into
// out and runs the validator on that copy. A message of the validator becomes
// InvalidDataType under the kind name, with the reason "{message}, got
// {text}", the text as given (trailing NULs dropped), quoted.
Result<void> parse_code_text(std::string_view text, StaticText kind, CodeValidator validate,
                             std::span<char> out);

}  // namespace check_digit_internal
}  // namespace vorthal
