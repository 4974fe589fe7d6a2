// core/uri/percent.cc: component checks, escape normalisation, decoders and
// encoders of URI components.
#include "core/uri/percent.h"

#include <utility>

namespace vorthal {

namespace uri_internal {
namespace {

constexpr std::size_t NO_FAILURE = static_cast<std::size_t>(-1);

unsigned char hex_value(char c) noexcept {
  if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned char>(c - 'a' + 10);
  return static_cast<unsigned char>(c - 'A' + 10);
}

// Whether text[i] is "%" followed by two hexadecimal digits inside the text.
bool whole_escape_at(std::string_view text, std::size_t i) noexcept {
  return i + 2 < text.size() && is_hex_digit(text[i + 1]) && is_hex_digit(text[i + 2]);
}

// The component walk: the first byte that is neither in `cls` nor the start of
// a whole escape, or none.
std::optional<DecodeFailure> find_bad_char(std::string_view text, CharClass cls) noexcept {
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '%') {
      if (!whole_escape_at(text, i)) return DecodeFailure{i, BAD_ESCAPE_REASON};
      i += 3;
    } else if (in_class(c, cls)) {
      ++i;
    } else {
      return DecodeFailure{i, BAD_CHARACTER_REASON};
    }
  }
  return std::nullopt;
}

// The length of the UTF-8 prefix of the bytes (no overlong forms, surrogates
// or code points above U+10FFFF); NO_FAILURE when all of them are UTF-8.
std::size_t utf8_valid_up_to(std::string_view text) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      return i;
    }
    if (i + 1 >= n || s[i + 1] < lo || s[i + 1] > hi) return i;
    for (std::size_t k = 2; k < len; ++k) {
      if (i + k >= n || s[i + k] < 0x80 || s[i + k] > 0xBF) return i;
    }
    i += len;
  }
  return NO_FAILURE;
}

// The offset in `text` (whose escapes are all whole) of the byte that produced
// decoded byte `decoded_index`: each escape counts 3, any other byte 1.
std::size_t source_offset(std::string_view text, std::size_t decoded_index) noexcept {
  std::size_t offset = 0;
  for (std::size_t k = 0; k < decoded_index && offset < text.size(); ++k) {
    offset += text[offset] == '%' ? 3 : 1;
  }
  return offset;
}

// Decodes the escapes of `text`, whose first "%" is at `first`. With
// `file_path`, escapes of NUL and of path separators are refused at their "%".
Result<std::string, DecodeFailure> decode_escapes(std::string_view text, std::size_t first,
                                                  bool file_path) {
  std::string out;
  out.reserve(text.size());
  out.append(text.substr(0, first));
  std::size_t i = first;
  while (i < text.size()) {
    if (text[i] != '%') {
      std::size_t next = text.find('%', i);
      if (next == std::string_view::npos) next = text.size();
      out.append(text.substr(i, next - i));
      i = next;
      continue;
    }
    if (!whole_escape_at(text, i)) return DecodeFailure{i, BAD_ESCAPE_REASON};
    const auto byte = static_cast<unsigned char>((hex_value(text[i + 1]) << 4) |
                                                 hex_value(text[i + 2]));
    if (file_path) {
      if (byte == 0) return DecodeFailure{i, "file path must not contain NUL"};
      if (byte == '/' || byte == '\\') {
        return DecodeFailure{i, "encoded path separators cannot be converted safely"};
      }
    }
    out.push_back(static_cast<char>(byte));
    i += 3;
  }
  return out;
}

}  // namespace

Result<MaybeOwnedText, DecodeFailure> decode_component(std::string_view text) {
  const std::size_t first = text.find('%');
  if (first == std::string_view::npos) return MaybeOwnedText::borrowed(text);
  auto decoded = decode_escapes(text, first, false);
  if (!decoded.ok()) return std::move(decoded).error();
  const std::size_t bad = utf8_valid_up_to(*decoded);
  if (bad != NO_FAILURE) return DecodeFailure{source_offset(text, bad), NOT_UTF8_REASON};
  return MaybeOwnedText::owned(std::move(decoded).value());
}

MaybeOwnedText escape_outside(std::string_view text, CharClass keep, char also_escape) {
  std::size_t escaped = 0;
  for (char c : text) escaped += (!in_class(c, keep) || c == also_escape) ? 1 : 0;
  if (escaped == 0) return MaybeOwnedText::borrowed(text);
  std::string out;
  out.reserve(text.size() + 2 * escaped);
  for (char c : text) {
    if (!in_class(c, keep) || c == also_escape) {
      append_escape(out, static_cast<unsigned char>(c));
    } else {
      out.push_back(c);
    }
  }
  return MaybeOwnedText::owned(std::move(out));
}

}  // namespace uri_internal

using uri_internal::DecodeFailure;

namespace {

Result<void> check_component_chars(std::string_view text, std::uint64_t offset,
                                   uri_internal::CharClass cls) {
  if (auto bad = uri_internal::find_bad_char(text, cls)) {
    return Error::parse("uri", offset + bad->position, bad->reason.view());
  }
  return {};
}

}  // namespace

Result<void> check_path_chars(std::string_view text, std::uint64_t offset) {
  return check_component_chars(text, offset, uri_internal::PATH_CLASS);
}

Result<void> check_authority_chars(std::string_view text, std::uint64_t offset) {
  return check_component_chars(text, offset, uri_internal::AUTHORITY_CLASS);
}

Result<std::optional<std::string>> check_optional_component(
    std::optional<std::string_view> component, StaticText target) {
  if (!component) return std::optional<std::string>();
  if (auto bad = uri_internal::find_bad_char(*component, uri_internal::QUERY_CLASS)) {
    return Error::parse(target, bad->position, bad->reason.view());
  }
  return std::optional<std::string>(uppercase_escapes(*component).into_string());
}

Result<std::string> uri_component_check(std::string_view text) {
  if (auto bad = uri_internal::find_bad_char(text, uri_internal::PATH_CLASS)) {
    return Error::parse("uri path", bad->position, bad->reason.view());
  }
  return uppercase_escapes(text).into_string();
}

MaybeOwnedText uppercase_escapes(std::string_view text) {
  if (text.size() < 3) return MaybeOwnedText::borrowed(text);
  auto is_lower = [](char c) { return c >= 'a' && c <= 'z'; };
  bool found = false;
  for (std::size_t i = text.find('%'); i != std::string_view::npos; i = text.find('%', i + 1)) {
    if ((i + 1 < text.size() && is_lower(text[i + 1])) ||
        (i + 2 < text.size() && is_lower(text[i + 2]))) {
      found = true;
      break;
    }
  }
  if (!found) return MaybeOwnedText::borrowed(text);
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out.push_back('%');
      out.push_back(upper(text[i + 1]));
      out.push_back(upper(text[i + 2]));
      i += 3;
    } else {
      out.push_back(text[i]);
      ++i;
    }
  }
  return MaybeOwnedText::owned(std::move(out));
}

Result<std::string> check_resource_segment(std::string_view text, StaticText target,
                                           StaticText empty_reason) {
  if (text.empty()) return Error::parse(target, 0, empty_reason.view());
  if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
    return Error::parse(target, slash, "resource path value must contain exactly one segment");
  }
  if (text == "." || text == "..") {
    return Error::parse(target, 0,
                        "a dot segment addresses a directory rather than naming a resource");
  }
  if (auto bad = uri_internal::find_bad_char(text, uri_internal::PATH_CLASS)) {
    return Error::parse(target, bad->position, bad->reason.view());
  }
  return uppercase_escapes(text).into_string();
}

Result<MaybeOwnedText> percent_decode_component(std::string_view text, StaticText target) {
  auto decoded = uri_internal::decode_component(text);
  if (!decoded.ok()) {
    return Error::parse(target, decoded.error().position, decoded.error().reason.view());
  }
  return std::move(decoded).value();
}

Result<MaybeOwnedText> percent_decode_file_path(std::string_view text, StaticText target) {
  const std::size_t first = text.find('%');
  if (first == std::string_view::npos) return MaybeOwnedText::borrowed(text);
  auto decoded = uri_internal::decode_escapes(text, first, true);
  if (!decoded.ok()) {
    return Error::parse(target, decoded.error().position, decoded.error().reason.view());
  }
  const std::string& out = *decoded;
  if (const std::size_t bad = uri_internal::utf8_valid_up_to(out);
      bad != uri_internal::NO_FAILURE) {
    return Error::parse(target, uri_internal::source_offset(text, bad),
                        "file path percent escapes must decode to UTF-8");
  }
  // Control characters: C0 except TAB, DEL, and C1 (U+0080 to U+009F, written
  // C2 80 to C2 9F).
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    const bool control = (b < 0x20 && b != '\t') || b == 0x7F ||
                         (b == 0xC2 && i + 1 < out.size() &&
                          static_cast<unsigned char>(out[i + 1]) <= 0x9F);
    if (control) {
      return Error::parse(target, uri_internal::source_offset(text, i),
                          "file path must not contain control characters");
    }
  }
  return MaybeOwnedText::owned(std::move(decoded).value());
}

std::string percent_encode_path(std::string_view text, bool leading_slash, bool upper_first) {
  std::size_t escaped = 0;
  for (char c : text) escaped += (c != '\\' && !is_path_char(c)) ? 1 : 0;
  std::string out;
  out.reserve(text.size() + 2 * escaped + (leading_slash ? 1 : 0));
  if (leading_slash) out.push_back('/');
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (i == 0 && upper_first && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c == '\\') {
      out.push_back('/');
    } else if (is_path_char(c)) {
      out.push_back(c);
    } else {
      uri_internal::append_escape(out, static_cast<unsigned char>(c));
    }
  }
  return out;
}

MaybeOwnedText percent_encode_component(std::string_view text) {
  return uri_internal::escape_outside(text, uri_internal::PATH_CLASS, '/');
}

}  // namespace vorthal
