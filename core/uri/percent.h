// core/uri/percent.h: the character classes of URI components, their checks,
// and the percent escapes that carry every other byte.
//
// Every URI component is stored as written, so that a location prints back to
// its own text. The classes are sets of ASCII bytes; every byte of 0x80 and
// above lies outside every class and can only appear escaped. An escape is
// "%" and two hexadecimal digits standing for one byte; escapes are stored and
// written with the upper-case digits "0123456789ABCDEF".
//
// Every failure is a Parse error whose target names what was read and whose
// position is a byte offset into the text as given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/result.h"
#include "core/string/maybe_owned_text.h"

namespace vorthal {

namespace uri_internal {

enum CharClass : std::uint8_t {
  PATH_CLASS = 1,
  AUTHORITY_CLASS = 2,
  QUERY_CLASS = 4,
  ZONE_CLASS = 8,
  HEX_CLASS = 16,
  // The bytes a decoded query key or value keeps unescaped: the query class
  // less & + =.
  QUERY_TEXT_CLASS = 32,
};

constexpr std::array<std::uint8_t, 256> make_char_classes() {
  std::array<std::uint8_t, 256> table{};
  auto add = [&](std::string_view members, std::uint8_t bits) {
    for (char c : members) table[static_cast<unsigned char>(c)] |= bits;
  };
  constexpr std::string_view alnum =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  add(alnum, PATH_CLASS | AUTHORITY_CLASS | QUERY_CLASS | ZONE_CLASS | QUERY_TEXT_CLASS);
  add("!$&'()*+,-./:;=@_~", PATH_CLASS | QUERY_CLASS);
  add("!$&'()*+,-.:;=@[]_~", AUTHORITY_CLASS);
  add("?", QUERY_CLASS);
  add("!$'()*,-./:;@_~?", QUERY_TEXT_CLASS);
  add("-._~", ZONE_CLASS);
  add("0123456789ABCDEFabcdef", HEX_CLASS);
  return table;
}

inline constexpr std::array<std::uint8_t, 256> CHAR_CLASSES = make_char_classes();

constexpr bool in_class(char c, CharClass cls) noexcept {
  return (CHAR_CLASSES[static_cast<unsigned char>(c)] & cls) != 0;
}

}  // namespace uri_internal

// Membership tests of the component classes.
//
// path:      letters, digits and ! $ & ' ( ) * + , - . / : ; = @ _ ~
// authority: letters, digits and ! $ & ' ( ) * + , - . : ; = @ [ ] _ ~
// query:     the path class and ?  (also the fragment class)
// zone:      letters, digits and - . _ ~
constexpr bool is_path_char(char c) noexcept {
  return uri_internal::in_class(c, uri_internal::PATH_CLASS);
}
constexpr bool is_authority_char(char c) noexcept {
  return uri_internal::in_class(c, uri_internal::AUTHORITY_CLASS);
}
constexpr bool is_query_char(char c) noexcept {
  return uri_internal::in_class(c, uri_internal::QUERY_CLASS);
}
constexpr bool is_zone_char(char c) noexcept {
  return uri_internal::in_class(c, uri_internal::ZONE_CLASS);
}
constexpr bool is_hex_digit(char c) noexcept {
  return uri_internal::in_class(c, uri_internal::HEX_CLASS);
}

// The reasons of the component checks and decoders.
inline constexpr StaticText BAD_ESCAPE_REASON =
    "percent escape must contain exactly two hexadecimal digits";
inline constexpr StaticText BAD_CHARACTER_REASON =
    "character is not permitted in this URI component";
inline constexpr StaticText NOT_UTF8_REASON = "percent escapes must decode to UTF-8";

// check_path_chars, check_authority_chars
//
// Validate one component that starts at byte `offset` of a URI text: every
// byte is in the class or starts a whole escape lying inside the component.
// Fails with target "uri" at `offset` plus the index of the first offending
// byte (the "%" of a broken escape).
Result<void> check_path_chars(std::string_view text, std::uint64_t offset);
Result<void> check_authority_chars(std::string_view text, std::uint64_t offset);

// check_optional_component
//
// Validates an optional query or fragment against the query class (target
// "uri query" or "uri fragment" as the caller passes it, positions inside the
// component) and answers it with its escapes upper-cased. Absent gives absent,
// empty gives empty.
Result<std::optional<std::string>> check_optional_component(
    std::optional<std::string_view> component, StaticText target);

// uri_component_check
//
// Validates a path component (target "uri path") and answers it with its
// escapes upper-cased.
Result<std::string> uri_component_check(std::string_view text);

// uppercase_escapes
//
// The text with the two bytes after every "%" upper-cased; the text is assumed
// valid. Copies only when it finds a lower-case letter in an escape.
MaybeOwnedText uppercase_escapes(std::string_view text);

// check_resource_segment
//
// Validates one path segment that names a file: not empty (`empty_reason` at
// 0), no "/", neither "." nor "..", then the path class. `target` is "uri file
// name", "uri file stem" or "uri extension". Answers it with its escapes
// upper-cased.
Result<std::string> check_resource_segment(std::string_view text, StaticText target,
                                           StaticText empty_reason);

// percent_decode_component
//
// The text the escapes stand for, which must be UTF-8; "+" stays "+". A text
// without "%" is answered unchanged (borrowed). Fails at the "%" of a broken
// escape, or at the offset in `text` of the first decoded byte that is not
// UTF-8.
Result<MaybeOwnedText> percent_decode_component(std::string_view text, StaticText target);

// percent_decode_file_path
//
// As percent_decode_component, for a file URI path that becomes a local path.
// Also refuses escapes of NUL, "/" and "\", and decoded control characters
// (below U+0020 except TAB, and U+007F to U+009F). A text without "%" is
// answered unchanged without further tests.
Result<MaybeOwnedText> percent_decode_file_path(std::string_view text, StaticText target);

// percent_encode_path
//
// A local file-system path as URI path text: "/" first when `leading_slash`,
// a first byte a-z upper-cased when `upper_first`, "\" written as "/", path
// characters unchanged and every other byte escaped.
std::string percent_encode_path(std::string_view text, bool leading_slash, bool upper_first);

// percent_encode_component
//
// Free text as one path segment: path characters other than "/" unchanged,
// every other byte (including "/" and "%") escaped. Borrowed when nothing
// needed an escape.
MaybeOwnedText percent_encode_component(std::string_view text);

namespace uri_internal {

// The failure of a decoder before it is given its target: an index into the
// decoded text and the reason.
struct DecodeFailure {
  std::size_t position;
  StaticText reason;
};

// The text the escapes stand for, required to be UTF-8, without a target.
Result<MaybeOwnedText, DecodeFailure> decode_component(std::string_view text);

// Writes "%" and the two upper-case hexadecimal digits of `byte`.
inline void append_escape(std::string& out, unsigned char byte) {
  constexpr char HEX[] = "0123456789ABCDEF";
  out.push_back('%');
  out.push_back(HEX[byte >> 4]);
  out.push_back(HEX[byte & 15]);
}

// Escapes every byte outside `keep` (one of the CharClass bits) or inside
// `also_escape`; borrowed when no byte needs an escape. The output is sized
// exactly before it is written.
MaybeOwnedText escape_outside(std::string_view text, CharClass keep, char also_escape);

}  // namespace uri_internal

}  // namespace vorthal
