#include "core/parser/datatype_parser.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace vorthal {
namespace {

// How far the error window reaches before and after the failing byte.
constexpr std::size_t NEAR_WINDOW_BEFORE = 16;
constexpr std::size_t NEAR_WINDOW_AFTER = 24;

bool near_window_is_continuation(std::string_view text, std::size_t at) {
  return at < text.size() && (static_cast<std::uint8_t>(text[at]) & 0xC0) == 0x80;
}

}  // namespace

Error parse_error_near(std::string_view text, std::size_t position, std::string_view message) {
  position = std::min(position, text.size());
  std::size_t begin = position >= NEAR_WINDOW_BEFORE ? position - NEAR_WINDOW_BEFORE : 0;
  std::size_t end = text.size() - position > NEAR_WINDOW_AFTER ? position + NEAR_WINDOW_AFTER
                                                               : text.size();
  // A UTF-8 character has at most three continuation bytes; text that is not
  // UTF-8 widens no further.
  for (int i = 0; i < 3 && begin > 0 && near_window_is_continuation(text, begin); ++i) --begin;
  for (int i = 0; i < 3 && near_window_is_continuation(text, end); ++i) ++end;

  std::string reason;
  reason.reserve(message.size() + 7 + (end - begin));
  reason += message;
  reason += "; near ";
  reason += text.substr(begin, end - begin);
  return Error::parse("datatype", position, std::move(reason));
}

Error parse_error_from_error(std::string_view text, std::size_t position, const Error& error) {
  return parse_error_near(text, position, error.message());
}

Result<DataTypeParser> DataTypeParser::from_text(std::string_view text) {
  VORTHAL_ASSIGN_OR_RETURN(auto tokens, tokenize_datatype_text(text));
  return DataTypeParser(text, std::move(tokens));
}

Result<void> DataTypeParser::expect(char c) {
  if (accept(c)) return {};
  std::string message = "expected '";
  message += c;
  message += '\'';
  return error_at_current(message);
}

Result<void> DataTypeParser::check_depth(int depth) const {
  static_assert(DATATYPE_NESTING_LIMIT == 64, "the message names the limit");
  if (depth < DATATYPE_NESTING_LIMIT) return {};
  return error_at_current("datatype nesting exceeds the limit of 64");
}

}  // namespace vorthal
