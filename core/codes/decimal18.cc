#include "core/codes/decimal18.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/decimal/decimal18_text.h"
#include "core/decimal/decimal_text.h"
#include "core/decimal/int256.h"
#include "core/decimal/pow10.h"
#include "core/scalar/scalar.h"

namespace vorthal {

namespace {

constexpr auto TEN_POW_18 = static_cast<__int128>(pow10_u128(18));
constexpr auto TEN_POW_38 = static_cast<__int128>(pow10_u128(38));

}  // namespace

std::string shortest_plain_text(double value) {
  // The shortest round-trip digits come from the scientific form; the point
  // is then placed by hand, since the fixed form prints the exact binary
  // value instead.
  char buffer[64];
  const auto written =
      std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
  std::string out;
  if (!text.empty() && text.front() == '-') {
    out.push_back('-');
    text.remove_prefix(1);
  }
  const std::size_t mark = text.find('e');
  const std::string_view mantissa = text.substr(0, mark);
  const int exponent = std::atoi(std::string(text.substr(mark + 1)).c_str());
  std::string digits;
  for (const char c : mantissa) {
    if (c != '.') digits.push_back(c);
  }
  const int count = static_cast<int>(digits.size());
  if (exponent >= count - 1) {
    out += digits;
    out.append(static_cast<std::size_t>(exponent - (count - 1)), '0');
  } else if (exponent >= 0) {
    out.append(digits, 0, static_cast<std::size_t>(exponent + 1));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(exponent + 1));
  } else {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  }
  return out;
}

std::optional<__int128> to_decimal18(const Scalar& value) {
  const ScalarTag tag = value.tag();
  if (is_decimal_tag(tag)) {
    // Lowering the scale by more than 38 digits gives nothing. The rest is
    // restated in 256 bits, so that a wide coefficient whose dropped digits
    // are zeros still gives its value.
    if (value.decimal_scale() - 18 > 38) return std::nullopt;
    const std::optional<Int256> rescaled = Decimal::rescale_256(value, 18);
    const std::optional<__int128> narrow = rescaled ? rescaled->to_i128() : std::nullopt;
    if (!narrow || *narrow <= -TEN_POW_38 || *narrow >= TEN_POW_38) return std::nullopt;
    return narrow;
  }
  if (is_integer_tag(tag)) {
    if (const auto small = value.to_i64()) return static_cast<__int128>(*small) * TEN_POW_18;
  }
  if (const auto text = value.as_str()) {
    auto read = iceberg_decimal_from_text(*text);
    if (!read.ok()) return std::nullopt;
    return *read;
  }
  if (is_float_tag(tag)) {
    const double number = *value.as_f64();
    if (!std::isfinite(number)) return std::nullopt;
    auto read = iceberg_decimal_from_text(shortest_plain_text(number));
    if (!read.ok()) return std::nullopt;
    return *read;
  }
  return std::nullopt;
}

}  // namespace vorthal
