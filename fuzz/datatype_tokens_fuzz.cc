// fuzz/datatype_tokens_fuzz.cc: the datatype token scanner on arbitrary bytes.
//
// Checks, beyond not crashing: tokens come in text order without overlap and
// inside the input, only white space stands between them, each token's bytes
// agree with its kind and payload, payload texts are UTF-8; a failure is a
// datatype Parse error at a position inside the input whose reason carries the
// "; near " window.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/parser/datatype_parser.h"
#include "core/parser/datatype_tokens.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

bool is_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto lead = static_cast<std::uint8_t>(s[i]);
    std::size_t n = 0;
    char32_t c = 0;
    char32_t min = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
      n = 2, c = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      n = 3, c = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      n = 4, c = lead & 0x07, min = 0x10000;
    } else {
      return false;
    }
    if (s.size() - i < n) return false;
    for (std::size_t k = 1; k < n; ++k) {
      const auto b = static_cast<std::uint8_t>(s[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

void check_token(std::string_view text, const vorthal::DataTypeToken& t) {
  using vorthal::DataTypeTokenKind;
  require(t.start < t.end && t.end <= text.size());
  const std::string_view bytes = text.substr(t.start, t.end - t.start);
  switch (t.kind) {
    case DataTypeTokenKind::Word:
      require(bytes == t.text);
      require(t.text.find_first_of("!\"'(),:;<=>?[]`{} \t\n\v\f\r") == std::string::npos);
      break;
    case DataTypeTokenKind::Quoted:
      require(bytes.size() >= 2 && bytes.front() == bytes.back());
      require(bytes.front() == '"' || bytes.front() == '\'' || bytes.front() == '`');
      require(t.text.size() <= bytes.size());
      require(is_utf8(t.text));
      break;
    case DataTypeTokenKind::Integer: {
      std::size_t k = bytes.front() == '+' || bytes.front() == '-' ? 1 : 0;
      require(k < bytes.size());
      __int128 value = 0;
      for (; k < bytes.size(); ++k) {
        require(bytes[k] >= '0' && bytes[k] <= '9');
        value = value * 10 + (bytes[k] - '0');
        require(value <= (__int128{1} << 63));
      }
      if (bytes.front() == '-') value = -value;
      require(value == t.integer);
      require(t.end == text.size() || text[t.end] < '0' || text[t.end] > '9');
      break;
    }
    case DataTypeTokenKind::Punctuation:
      require(bytes.size() == 1 && bytes[0] == t.punctuation);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto tokens = vorthal::tokenize_datatype_text(text);
  if (!tokens.ok()) {
    const vorthal::Error& error = tokens.error();
    require(error.kind() == vorthal::ErrorKind::Parse);
    const auto& f = error.fields<vorthal::ErrorKind::Parse>();
    require(f.target == "datatype");
    require(f.position <= size);
    require(f.reason.find("; near ") != std::string::npos);
    require(f.reason.size() <= 64 + 7 + 40 + 6);  // message, "; near ", window
    return 0;
  }
  require(is_utf8(text));
  std::size_t previous_end = 0;
  for (const auto& t : *tokens) {
    require(t.start >= previous_end);
    for (std::size_t i = previous_end; i < t.start; ++i) {  // only white space between
      const auto b = static_cast<std::uint8_t>(text[i]);
      require(b >= 0x80 || b == ' ' || (b >= 0x09 && b <= 0x0D));
    }
    check_token(text, t);
    previous_end = t.end;
  }
  return 0;
}
