#include "core/value/value_path.h"

#include <cstddef>
#include <cstdint>

namespace vorthal {

namespace {

constexpr std::size_t VALUE_PATH_NAME_LIMIT = 32;

bool is_value_path_identifier(std::string_view name) {
  if (name.empty() || name.size() > VALUE_PATH_NAME_LIMIT) return false;
  const auto is_start = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  if (!is_start(name.front())) return false;
  for (const char c : name) {
    if (!is_start(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

// The length of the UTF-8 sequence led by `lead`, 1 for a byte that leads
// none (it is copied alone).
std::size_t value_path_sequence_length(std::uint8_t lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

void write_value_path_hex(std::string& out, std::uint32_t code_point) {
  constexpr char DIGITS[] = "0123456789abcdef";
  out += "\\u{";
  int shift = 28;
  while (shift > 0 && ((code_point >> shift) & 0xF) == 0) shift -= 4;
  for (; shift >= 0; shift -= 4) out += DIGITS[(code_point >> shift) & 0xF];
  out += '}';
}

}  // namespace

void value_path_text(std::string& out, std::string_view name) {
  if (is_value_path_identifier(name)) {
    out += '.';
    out += name;
    return;
  }
  // Cut at the last character boundary at or before byte 32.
  std::size_t end = name.size();
  const bool cut = name.size() > VALUE_PATH_NAME_LIMIT;
  if (cut) {
    end = VALUE_PATH_NAME_LIMIT;
    while (end > 0 && (static_cast<std::uint8_t>(name[end]) & 0xC0) == 0x80) --end;
  }
  out += "[\"";
  std::size_t i = 0;
  while (i < end) {
    const auto byte = static_cast<std::uint8_t>(name[i]);
    const std::size_t length = value_path_sequence_length(byte);
    if (length == 2 && i + 1 < end) {
      const std::uint32_t code_point =
          ((byte & 0x1Fu) << 6) | (static_cast<std::uint8_t>(name[i + 1]) & 0x3Fu);
      if (code_point >= 0x80 && code_point <= 0x9F) {
        write_value_path_hex(out, code_point);
        i += 2;
        continue;
      }
    }
    if (length > 1) {
      const std::size_t stop = i + length <= end ? i + length : end;
      out.append(name.data() + i, stop - i);
      i = stop;
      continue;
    }
    switch (byte) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          write_value_path_hex(out, byte);
        } else {
          out += static_cast<char>(byte);
        }
    }
    ++i;
  }
  if (cut) out += "…";
  out += "\"]";
}

}  // namespace vorthal
