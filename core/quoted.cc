// core/quoted.cc: the quoted form of a text.
#include "core/quoted.h"

#include <cstdint>

namespace vorthal {
namespace {

// One step of UTF-8 decoding: a code point, or an ill-formed sequence when
// valid is false. length is the number of bytes read, at least 1.
struct QuotedUtf8Step {
  char32_t code_point;
  std::size_t length;
  bool valid;
};

// Decodes the character at the start of text (not empty). An ill-formed
// sequence is its maximal subpart: the lead byte and the continuation bytes
// that could still begin a well-formed sequence with it.
QuotedUtf8Step decode_quoted_utf8_step(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length = 0;
  char32_t code_point = 0;
  std::uint8_t low = 0x80;  // allowed range of the second byte
  std::uint8_t high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    code_point = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    code_point = lead & 0x0f;
    if (lead == 0xe0) low = 0xa0;   // no overlong forms
    if (lead == 0xed) high = 0x9f;  // no surrogates
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    code_point = lead & 0x07;
    if (lead == 0xf0) low = 0x90;   // no overlong forms
    if (lead == 0xf4) high = 0x8f;  // nothing above U+10FFFF
  } else {
    return {0, 1, false};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= text.size()) return {0, i, false};
    const std::uint8_t next = byte(i);
    const std::uint8_t lo = i == 1 ? low : 0x80;
    const std::uint8_t hi = i == 1 ? high : 0xbf;
    if (next < lo || next > hi) return {0, i, false};
    code_point = (code_point << 6) | (next & 0x3f);
  }
  return {code_point, length, true};
}

// The two-character escape of a character that has one, or nullptr.
const char* quoted_short_escape(char c) {
  switch (c) {
    case '\t':
      return "\\t";
    case '\r':
      return "\\r";
    case '\n':
      return "\\n";
    case '\0':
      return "\\0";
    case '\\':
      return "\\\\";
    case '"':
      return "\\\"";
    default:
      return nullptr;
  }
}

void write_quoted_code_point(std::string& out, char32_t code_point) {
  static constexpr char HEX_DIGITS[] = "0123456789abcdef";
  char digits[8];
  std::size_t count = 0;
  do {
    digits[count++] = HEX_DIGITS[code_point & 0xf];
    code_point >>= 4;
  } while (code_point != 0);
  out += "\\u{";
  while (count > 0) out += digits[--count];
  out += '}';
}

}  // namespace

void write_quoted(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (const char* escape = quoted_short_escape(c)) {
      out += escape;
      ++i;
      continue;
    }
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      out += c;
      ++i;
      continue;
    }
    const QuotedUtf8Step step = decode_quoted_utf8_step(text.substr(i));
    if (!step.valid) {
      write_quoted_code_point(out, U'\ufffd');
    } else if (is_escaped_in_quotes(step.code_point)) {
      write_quoted_code_point(out, step.code_point);
    } else {
      out.append(text.substr(i, step.length));
    }
    i += step.length;
  }
  out += '"';
}

std::string quoted(std::string_view text) {
  std::string out;
  write_quoted(out, text);
  return out;
}

}  // namespace vorthal
