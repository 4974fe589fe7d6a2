#include "core/decimal/decimal_text.h"

#include <cstddef>
#include <limits>
#include <optional>

#include "core/datatype/datatype.h"
#include "core/decimal/int256_internal.h"
#include "core/error.h"
#include "core/string/ascii.h"

namespace vorthal {

namespace {

// The pieces of a decimal text: sign, digits and where the point goes.
struct DecimalTextLayout {
  std::string_view sign;
  std::string_view digits;
  std::size_t length;  // of the whole text
};

DecimalTextLayout decimal_text_layout(std::string_view text, std::int8_t scale) {
  DecimalTextLayout layout{{}, text, 0};
  if (!text.empty() && text.front() == '-') {
    layout.sign = text.substr(0, 1);
    layout.digits = text.substr(1);
  }
  const std::size_t n = layout.digits.size();
  std::size_t length = layout.sign.size() + n;
  if (scale < 0) {
    length += static_cast<std::size_t>(-static_cast<int>(scale));
  } else if (scale > 0) {
    const auto fraction = static_cast<std::size_t>(scale);
    length += fraction < n ? 1 : 2 + (fraction - n);
  }
  layout.length = length;
  return layout;
}

void write_decimal_layout(std::string& out, const DecimalTextLayout& layout, std::int8_t scale) {
  const std::size_t n = layout.digits.size();
  out += layout.sign;
  if (scale <= 0) {
    out += layout.digits;
    out.append(static_cast<std::size_t>(-static_cast<int>(scale)), '0');
    return;
  }
  const auto fraction = static_cast<std::size_t>(scale);
  if (fraction < n) {
    out += layout.digits.substr(0, n - fraction);
    out += '.';
    out += layout.digits.substr(n - fraction);
  } else {
    out += "0.";
    out.append(fraction - n, '0');
    out += layout.digits;
  }
}

Error decimal_text_parse_error(StaticText reason) {
  return Error::parse("decimal", 0, reason.view());
}

Error decimal_text_record_error(StaticText reason) {
  return Error::invalid_record("$", reason.view());
}

bool decimal_text_all_digits(std::string_view text) {
  for (char c : text) {
    if (!is_ascii_digit(c)) return false;
  }
  return true;
}

}  // namespace

void Decimal::write_text(std::string& out, const Int256& coefficient, std::int8_t scale) {
  const Int256Text text = i256_to_decimal_text(coefficient);
  write_decimal_layout(out, decimal_text_layout(text.view(), scale), scale);
}

std::string Decimal::to_text(const Int256& coefficient, std::int8_t scale) {
  const Int256Text text = i256_to_decimal_text(coefficient);
  const DecimalTextLayout layout = decimal_text_layout(text.view(), scale);
  std::string out;
  out.reserve(layout.length);
  write_decimal_layout(out, layout, scale);
  return out;
}

std::string Decimal::to_text(std::int32_t coefficient, std::int8_t scale) {
  return to_text(Int256(coefficient), scale);
}

std::string Decimal::to_text(std::int64_t coefficient, std::int8_t scale) {
  return to_text(Int256(coefficient), scale);
}

std::string Decimal::to_text(__int128 coefficient, std::int8_t scale) {
  return to_text(Int256(coefficient), scale);
}

Result<DecimalTextValue> parse_decimal_coefficient(const DataType& type, std::string_view text) {
  const auto params = type.as_decimal();
  if (!params) {
    return Error::invalid_record("$", type.to_string() + " is not a decimal datatype");
  }
  const std::int8_t target_scale = params->scale;
  const bool is_decimal256 = params->width == 3;

  // The exponent is read before anything else.
  std::string_view mantissa = text;
  std::int64_t exponent = 0;
  if (const std::size_t marker = text.find_first_of("eE"); marker != std::string_view::npos) {
    mantissa = text.substr(0, marker);
    const auto read = parse_decimal_i64(text.substr(marker + 1));
    if (!read || *read <= std::numeric_limits<std::int32_t>::min() ||
        *read > std::numeric_limits<std::int32_t>::max()) {
      return decimal_text_parse_error("invalid decimal exponent");
    }
    exponent = *read;
  }

  bool negative = false;
  if (!mantissa.empty() && (mantissa.front() == '+' || mantissa.front() == '-')) {
    negative = mantissa.front() == '-';
    mantissa.remove_prefix(1);
  }
  std::string_view integer_digits = mantissa;
  std::string_view fraction_digits;
  if (const std::size_t point = mantissa.find('.'); point != std::string_view::npos) {
    integer_digits = mantissa.substr(0, point);
    fraction_digits = mantissa.substr(point + 1);
  }
  if ((integer_digits.empty() && fraction_digits.empty()) ||
      !decimal_text_all_digits(integer_digits) || !decimal_text_all_digits(fraction_digits)) {
    return decimal_text_parse_error("invalid decimal digits");
  }

  const auto reading = int256_internal::read_digits(negative, integer_digits, fraction_digits);
  if (reading.fault != int256_internal::DigitsFault::None) {
    return decimal_text_record_error("decimal coefficient exceeds 256 bits");
  }
  Int256 coefficient = reading.value;

  if (!coefficient.is_zero()) {
    constexpr std::int64_t I32_MIN = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t I32_MAX = std::numeric_limits<std::int32_t>::max();
    const auto fraction_count = static_cast<std::int64_t>(fraction_digits.size());
    if (fraction_count > I32_MAX) return decimal_text_record_error("decimal scale is too large");
    const std::int64_t text_scale = fraction_count - exponent;
    if (text_scale < I32_MIN || text_scale > I32_MAX) {
      return decimal_text_record_error("decimal scale is too large");
    }
    const std::int64_t difference = target_scale - text_scale;
    if (difference < I32_MIN || difference > I32_MAX) {
      return decimal_text_record_error("decimal scale is too large");
    }
    // A non-zero coefficient overflows or leaves a remainder within 78 steps,
    // so these loops are short whatever the difference.
    for (std::int64_t step = 0; step < difference; ++step) {
      const auto next = coefficient.mul_by_ten();
      if (!next) return decimal_text_record_error("decimal coefficient exceeds 256 bits");
      coefficient = *next;
    }
    for (std::int64_t step = 0; step > difference; --step) {
      const auto next = coefficient.div_by_ten_exact();
      if (!next) {
        return decimal_text_record_error(
            "decimal has more fractional digits than the field allows");
      }
      coefficient = *next;
    }
  }

  if (!is_decimal256 && !coefficient.fits_i128()) {
    return decimal_text_record_error("decimal coefficient exceeds 128 bits");
  }
  return DecimalTextValue{coefficient, target_scale, is_decimal256};
}

}  // namespace vorthal
