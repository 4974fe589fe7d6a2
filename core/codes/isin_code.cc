#include "core/codes/isin_code.h"

#include <algorithm>

#include "core/codes/check_digit.h"

namespace vorthal {

namespace {

bool isin_prefix_holds(std::string_view text) {
  return is_ascii_upper(text[0]) && is_ascii_upper(text[1]);
}

// Characters 3 to 11: the body after the prefix, up to the check digit.
bool isin_body_holds(std::string_view text) {
  const std::string_view rest = text.substr(2, IsinCode::WIDTH - 3);
  return std::all_of(rest.begin(), rest.end(), is_ascii_alphanumeric);
}

}  // namespace

Result<IsinCode> IsinCode::parse(std::string_view text) {
  IsinCode code;
  VORTHAL_TRY(check_digit_internal::parse_code_text(text, KIND, &validate, code.text_));
  return code;
}

std::optional<std::string_view> IsinCode::validate(std::string_view text) {
  if (text.size() != WIDTH) return "expected twelve characters";
  if (!isin_prefix_holds(text)) return "expected a two-letter prefix";
  if (!isin_body_holds(text)) return "expected nine alphanumerics after the prefix";
  const char last = text[WIDTH - 1];
  if (!is_ascii_digit(last)) return "expected a closing check digit";
  if (check_digit(text.substr(0, WIDTH - 1)) != last - '0') {
    return "the check digit does not close the number";
  }
  return std::nullopt;
}

std::optional<int> IsinCode::check_digit(std::string_view body) {
  if (body.size() != WIDTH - 1 || !isin_prefix_holds(body) || !isin_body_holds(body)) {
    return std::nullopt;
  }
  // Each character gives one digit, a letter two: at most 22.
  int digits[2 * (WIDTH - 1)];
  std::size_t count = 0;
  for (const char c : body) {
    const int v = check_char_value(c);
    if (v < 0) return std::nullopt;
    if (v >= 10) digits[count++] = v / 10;
    digits[count++] = v % 10;
  }
  int sum = 0;
  bool doubled = true;  // the last digit is doubled
  for (std::size_t i = count; i-- > 0; doubled = !doubled) {
    const int d = digits[i];
    sum += !doubled ? d : d < 5 ? 2 * d : 2 * d - 9;
  }
  return (10 - sum % 10) % 10;
}

bool IsinCode::is_canonical(std::string_view text) {
  if (text.size() != WIDTH) return false;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80 || (c >= 'a' && c <= 'z')) return false;
  }
  return !validate(text).has_value();
}

}  // namespace vorthal
