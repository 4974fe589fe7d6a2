#include "core/codes/figi_code.h"

#include <algorithm>

#include "core/codes/check_digit.h"

namespace vorthal {

namespace {

constexpr bool is_figi_consonant(char c) {
  return is_ascii_upper(c) && c != 'A' && c != 'E' && c != 'I' && c != 'O' && c != 'U';
}

constexpr bool is_figi_body_char(char c) { return is_ascii_digit(c) || is_figi_consonant(c); }

// The first rule of the validator that the first 11 characters break, or
// none. The check digit is not looked at.
std::optional<std::string_view> figi_body_fault(std::string_view text) {
  if (!is_figi_consonant(text[0]) || !is_figi_consonant(text[1])) {
    return "expected a two-consonant prefix";
  }
  if (FigiCode::is_reserved_prefix(text.substr(0, 2))) return "expected a non-reserved prefix";
  if (text[2] != 'G') return "expected G as the third character";
  const std::string_view rest = text.substr(3, FigiCode::WIDTH - 4);
  if (!std::all_of(rest.begin(), rest.end(), is_figi_body_char)) {
    return "expected eight consonants or digits after the prefix and G";
  }
  return std::nullopt;
}

}  // namespace

Result<FigiCode> FigiCode::parse(std::string_view text) {
  FigiCode code;
  VORTHAL_TRY(check_digit_internal::parse_code_text(text, KIND, &validate, code.text_));
  return code;
}

std::optional<std::string_view> FigiCode::validate(std::string_view text) {
  if (text.size() != WIDTH) return "expected twelve characters";
  if (const auto fault = figi_body_fault(text)) return fault;
  const char last = text[WIDTH - 1];
  if (!is_ascii_digit(last)) return "expected a closing check digit";
  if (check_digit(text.substr(0, WIDTH - 1)) != last - '0') {
    return "the check digit does not close the identifier";
  }
  return std::nullopt;
}

std::optional<int> FigiCode::check_digit(std::string_view body) {
  if (body.size() != WIDTH - 1 || figi_body_fault(body)) return std::nullopt;
  return doubled_digit_sum_check_digit(body);
}

bool FigiCode::is_reserved_prefix(std::string_view prefix) {
  static constexpr std::string_view RESERVED[] = {"BS", "BM", "GG", "GB", "GH", "KY", "VG"};
  return std::find(std::begin(RESERVED), std::end(RESERVED), prefix) != std::end(RESERVED);
}

bool FigiCode::is_canonical(std::string_view text) {
  if (text.size() != WIDTH) return false;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80 || (c >= 'a' && c <= 'z')) return false;
  }
  return !validate(text).has_value();
}

}  // namespace vorthal
