#include "core/string/trim.h"

#include "core/string/utf8.h"

namespace vorthal {

namespace {

// The byte length of the white-space character that starts at `at`; 0 when
// the text there is no white space or no well-formed UTF-8.
int white_space_length_at(std::string_view text, std::size_t at) {
  const Utf8Char c = decode_utf8_at(text, at);
  return c.length > 0 && is_unicode_white_space(c.code_point) ? static_cast<int>(c.length) : 0;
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
