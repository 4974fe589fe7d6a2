#include "core/codes/check_digit.h"

#include <string>

#include "core/codes/code_text.h"
#include "core/panic.h"
#include "core/quoted.h"

namespace vorthal {

std::optional<int> doubled_digit_sum_check_digit(std::string_view body) {
  int sum = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    int v = check_char_value(body[i]);
    if (v < 0) return std::nullopt;
    if (i % 2 == 1) v *= 2;
    sum += v / 10 + v % 10;
  }
  return (10 - sum % 10) % 10;
}

namespace check_digit_internal {

Result<std::string_view> ascii_text_at_most(std::string_view bytes, std::size_t width) {
  return ascii_code_text(width, bytes);
}

Result<void> parse_code_text(std::string_view text, StaticText kind, CodeValidator validate,
                             std::span<char> out) {
  VORTHAL_ASSIGN_OR_RETURN(const std::string_view accepted, ascii_text_at_most(text, out.size()));
  for (std::size_t i = 0; i < accepted.size(); ++i) {
    const char c = accepted[i];
    out[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
  if (const auto message = validate(std::string_view(out.data(), accepted.size()))) {
    std::string reason(*message);
    reason += ", got ";
    write_quoted(reason, accepted);
    return Error::invalid_data_type(kind, std::move(reason));
  }
  VORTHAL_CHECK(accepted.size() == out.size(), "a code validator accepted a text of another width");
  return {};
}

}  // namespace check_digit_internal
}  // namespace vorthal
