#include "core/string/trim.h"

#include <cstdint>

namespace vorthal {

namespace {

// The white-space code point that starts at `at`, and its byte length; 0 when
// the text there is not white space.
int white_space_length_at(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) return is_unicode_white_space(lead) ? 1 : 0;
  if (lead == 0xC2 && at + 1 < text.size()) {  // U+0085, U+00A0
    return is_unicode_white_space(0x80 | (byte(at + 1) & 0x3F)) && (byte(at + 1) & 0xC0) == 0x80
               ? 2 : 0;
  }
  if ((lead == 0xE1 || lead == 0xE2 || lead == 0xE3) && at + 2 < text.size()) {
    const std::uint8_t b1 = byte(at + 1), b2 = byte(at + 2);
    if ((b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) return 0;
    const char32_t c = (char32_t(lead & 0x0F) << 12) | (char32_t(b1 & 0x3F) << 6) | (b2 & 0x3F);
    return is_unicode_white_space(c) ? 3 : 0;
  }
  return 0;
}

// The length of the white-space code point that ends right before `end`.
int white_space_length_before(std::string_view text, std::size_t end) {
  for (int length = 1; length <= 3 && static_cast<std::size_t>(length) <= end; ++length) {
    if (white_space_length_at(text, end - length) == length) return length;
  }
  return 0;
}

}  // namespace

std::string_view trim_unicode_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const int length = white_space_length_at(text, begin);
    if (length == 0) break;
    begin += static_cast<std::size_t>(length);
  }
  std::size_t end = text.size();
  while (end > begin) {
    const int length = white_space_length_before(text, end);
    if (length == 0 || end - static_cast<std::size_t>(length) < begin) break;
    end -= static_cast<std::size_t>(length);
  }
  return text.substr(begin, end - begin);
}

}  // namespace vorthal
