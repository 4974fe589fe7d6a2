#include "core/check_digit.h"

#include <cstring>
#include <string>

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

namespace {

Error ascii_text_error(std::size_t width, std::string finding) {
  std::string reason = "expected ASCII text of at most ";
  reason += std::to_string(width);
  reason += " bytes, got ";
  reason += finding;
  return Error::invalid_record("$", std::move(reason));
}

}  // namespace

Result<std::string_view> ascii_text_at_most(std::string_view bytes, std::size_t width) {
  std::size_t m = bytes.size();
  while (m > 0 && bytes[m - 1] == '\0') --m;
  const std::string_view text = bytes.substr(0, m);
  if (const void* nul = std::memchr(text.data(), '\0', text.size()); nul != nullptr) {
    const auto at = static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
    return ascii_text_error(width, "a NUL byte at " + std::to_string(at));
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      static constexpr char HEX[] = "0123456789ABCDEF";
      std::string finding = "a non-ASCII byte 0x";
      finding += HEX[byte >> 4];
      finding += HEX[byte & 0xF];
      finding += " at ";
      finding += std::to_string(i);
      return ascii_text_error(width, std::move(finding));
    }
  }
  if (m > width) return ascii_text_error(width, std::to_string(m) + " bytes");
  return text;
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
