#include "core/codes/sedol_code.h"

#include <algorithm>

#include "core/codes/check_digit.h"

namespace vorthal {

Result<SedolCode> SedolCode::parse(std::string_view text) {
  SedolCode code;
  VORTHAL_TRY(check_digit_internal::parse_code_text(text, KIND, &validate, code.text_));
  return code;
}

std::optional<std::string_view> SedolCode::validate(std::string_view text) {
  if (text.size() != WIDTH) return "expected seven characters";
  const std::string_view body = text.substr(0, WIDTH - 1);
  if (!std::all_of(body.begin(), body.end(), is_ascii_alphanumeric)) {
    return "expected six alphanumerics before the check digit";
  }
  const char last = text[WIDTH - 1];
  if (!is_ascii_digit(last)) return "expected a closing check digit";
  if (check_digit(body) != last - '0') return "the check digit does not close the identifier";
  return std::nullopt;
}

std::optional<int> SedolCode::check_digit(std::string_view body) {
  static constexpr int WEIGHTS[WIDTH - 1] = {1, 3, 1, 7, 3, 9};
  if (body.size() != WIDTH - 1) return std::nullopt;
  int sum = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const int v = check_char_value(body[i]);
    if (v < 0) return std::nullopt;
    sum += v * WEIGHTS[i];
  }
  return (10 - sum % 10) % 10;
}

}  // namespace vorthal
