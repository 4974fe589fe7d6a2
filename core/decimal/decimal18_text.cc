#include "core/decimal/decimal18_text.h"

#include <cstdint>
#include <string>

#include "core/decimal/pow10.h"
#include "core/error.h"

namespace vorthal {

namespace {

using U128 = unsigned __int128;

constexpr U128 TEN_POW_37 = pow10_u128(37);
constexpr U128 TEN_POW_38 = pow10_u128(38);

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

bool is_decimal_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

Error decimal_text_error(std::string_view reason, std::string_view text) {
  std::string message(reason);
  message += ": ";
  message += text;
  return Error::parse("decimal", 0, std::move(message));
}

}  // namespace

Result<__int128> iceberg_decimal_from_text(std::string_view text) {
  std::string_view rest = text;
  while (!rest.empty() && is_decimal_blank(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && is_decimal_blank(rest.back())) rest.remove_suffix(1);
  if (rest.empty()) return __int128{0};

  bool negative = false;
  if (rest.front() == '+' || rest.front() == '-') {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  if (rest.empty()) return decimal_text_error("expected a decimal", text);

  U128 magnitude = 0;
  std::int64_t fraction_digits = 0;
  bool seen_digit = false;
  bool seen_point = false;
  std::int64_t exponent = 0;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (is_decimal_digit(c)) {
      seen_digit = true;
      if (magnitude < TEN_POW_37) {
        magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
        if (seen_point) ++fraction_digits;
      } else if (!seen_point) {
        return decimal_text_error("expected at most 38 digits", text);
      }
      continue;
    }
    if (c == '.') {
      if (seen_point) return decimal_text_error("expected a decimal", text);
      seen_point = true;
      continue;
    }
    if (c == ' ' || c == '\'' || c == ',' || c == '_') {
      // A group separator stands between two digits of the integer part.
      const bool between_digits = i > 0 && is_decimal_digit(rest[i - 1]) &&
                                  i + 1 < rest.size() && is_decimal_digit(rest[i + 1]);
      if (seen_point || !between_digits) return decimal_text_error("expected a decimal", text);
      continue;
    }
    if (c == 'e' || c == 'E') {
      if (!seen_digit) return decimal_text_error("expected a decimal", text);
      std::string_view digits = rest.substr(i + 1);
      bool exponent_negative = false;
      if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        exponent_negative = digits.front() == '-';
        digits.remove_prefix(1);
      }
      if (digits.empty()) return decimal_text_error("expected an exponent", text);
      std::int64_t value = 0;
      for (const char d : digits) {
        if (d < '0' || d > '9') return decimal_text_error("expected an exponent", text);
        value = value * 10 + (d - '0');
        // The bound of a signed 32-bit exponent (its minimum on the negative side).
        if (value > (exponent_negative ? std::int64_t{2147483648} : std::int64_t{2147483647})) {
          return decimal_text_error("expected an exponent", text);
        }
      }
      exponent = exponent_negative ? -value : value;
      break;
    }
    return decimal_text_error("expected a decimal", text);
  }
  if (!seen_digit) return decimal_text_error("expected a decimal", text);

  const std::int64_t shift = 18 + exponent - fraction_digits;
  if (shift >= 0) {
    for (std::int64_t i = 0; i < shift && magnitude != 0; ++i) {
      if (magnitude > ~U128{0} / 10) return decimal_text_error("expected at most 38 digits", text);
      magnitude *= 10;
    }
  } else if (-shift >= 39) {
    magnitude = 0;
  } else {
    magnitude /= pow10_u128(static_cast<int>(-shift));
  }
  if (magnitude >= TEN_POW_38) return decimal_text_error("expected at most 38 digits", text);
  const auto value = static_cast<__int128>(magnitude);
  return negative ? -value : value;
}

}  // namespace vorthal
