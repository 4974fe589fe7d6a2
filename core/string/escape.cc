#include "core/string/escape.h"

#include <cstdint>

namespace vorthal {

namespace {

void write_unicode_escape(std::string& out, unsigned code) {
  static constexpr char HEX[] = "0123456789abcdef";
  out += "\\u00";
  out += HEX[(code >> 4) & 0xF];
  out += HEX[code & 0xF];
}

void write_escaped(std::string& out, std::string_view text, bool json) {
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  std::size_t plain = 0;  // start of the run not yet written
  const auto flush = [&](std::size_t end) { out.append(text.data() + plain, end - plain); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    const char* escape = nullptr;
    switch (byte) {
      case '"': escape = "\\\""; break;
      case '\\': escape = "\\\\"; break;
      case '\t': escape = "\\t"; break;
      case '\n': escape = "\\n"; break;
      case '\r': escape = "\\r"; break;
      case '\b': escape = json ? "\\b" : nullptr; break;
      case '\f': escape = json ? "\\f" : nullptr; break;
      default: break;
    }
    if (escape != nullptr) {
      flush(i);
      out += escape;
      plain = i + 1;
    } else if (byte < 0x20 || byte == 0x7F) {
      flush(i);
      write_unicode_escape(out, byte);
      plain = i + 1;
    } else if (byte == 0xC2 && i + 1 < text.size()) {
      // U+0080 to U+009F: the C1 controls.
      const auto next = static_cast<std::uint8_t>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        flush(i);
        write_unicode_escape(out, next);
        plain = i + 2;
        ++i;
      }
    }
  }
  flush(text.size());
  out += '"';
}

}  // namespace

void write_json_string(std::string& out, std::string_view text) { write_escaped(out, text, true); }

void write_quoted_text(std::string& out, std::string_view text) { write_escaped(out, text, false); }

}  // namespace vorthal
