// core/string/ascii.h: ASCII case folding and decimal integers, the small
// text helpers every reader of names and options shares.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorthal {

constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_upper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_ascii_lower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_ascii_alphanumeric(char c) {
  return is_ascii_digit(c) || is_ascii_upper(c) || is_ascii_lower(c);
}

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Whether two texts are equal once A to Z are folded to a to z; every other
// byte must match exactly.
constexpr bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// parse_decimal_i64
//
// A signed 64-bit integer written as an optional sign and decimal digits,
// nothing else; none when the text is not one or does not fit.
std::optional<std::int64_t> parse_decimal_i64(std::string_view text);

}  // namespace vorthal
