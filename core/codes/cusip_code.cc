#include "core/codes/cusip_code.h"

#include <algorithm>

#include "core/codes/check_digit.h"

namespace vorthal {

Result<CusipCode> CusipCode::parse(std::string_view text) {
  CusipCode code;
  VORTHAL_TRY(check_digit_internal::parse_code_text(text, KIND, &validate, code.text_));
  return code;
}

std::optional<std::string_view> CusipCode::validate(std::string_view text) {
  if (text.size() != WIDTH) return "expected nine characters";
  const std::string_view body = text.substr(0, WIDTH - 1);
  if (!std::all_of(body.begin(), body.end(), is_ascii_alphanumeric)) {
    return "expected eight alphanumerics before the check digit";
  }
  const char last = text[WIDTH - 1];
  if (!is_ascii_digit(last)) return "expected a closing check digit";
  if (check_digit(body) != last - '0') return "the check digit does not close the identifier";
  return std::nullopt;
}

std::optional<int> CusipCode::check_digit(std::string_view body) {
  if (body.size() != WIDTH - 1) return std::nullopt;
  return doubled_digit_sum_check_digit(body);
}

}  // namespace vorthal
