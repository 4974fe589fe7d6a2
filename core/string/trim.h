// core/string/trim.h: trimming white space from UTF-8 text.
#pragma once

#include <string_view>

namespace vorthal {

// is_unicode_white_space
//
// Whether a code point has the Unicode White_Space property.
constexpr bool is_unicode_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// trim_unicode_white_space
//
// The text without the White_Space characters at either end. Bytes that are
// not well-formed UTF-8 are never white space.
std::string_view trim_unicode_white_space(std::string_view text);

}  // namespace vorthal
