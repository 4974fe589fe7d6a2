#include "core/parser/datatype_tokens.h"

#include <cstdint>
#include <limits>
#include <string>

#include "core/error.h"
#include "core/parser/datatype_parser.h"
#include "core/string/trim.h"
#include "core/string/utf8.h"

namespace vorthal {
namespace {

// The token scanner, one pass over the text. Characters are read as UTF-8;
// a byte that does not start a well-formed sequence is an unexpected
// character wherever it stands.
class DataTypeTokenScanner {
 public:
  explicit DataTypeTokenScanner(std::string_view text) : text_(text) {}

  Result<std::vector<DataTypeToken>> scan() {
    std::vector<DataTypeToken> tokens;
    // Datatype texts average several bytes per token; one reservation spares
    // the reallocations of long texts.
    tokens.reserve(text_.size() / 4 + 4);
    while (true) {
      skip_white_space();
      if (at_ >= text_.size()) return tokens;
      const char c = text_[at_];
      if (is_token_punctuation(c)) {
        DataTypeToken token;
        token.kind = DataTypeTokenKind::Punctuation;
        token.punctuation = c;
        token.start = at_;
        token.end = ++at_;
        tokens.push_back(std::move(token));
      } else if (is_token_quote(c)) {
        VORTHAL_ASSIGN_OR_RETURN(auto token, scan_quoted());
        tokens.push_back(std::move(token));
      } else if (is_digit(c) || ((c == '+' || c == '-') && is_digit_at(at_ + 1))) {
        VORTHAL_ASSIGN_OR_RETURN(auto token, scan_integer());
        tokens.push_back(std::move(token));
      } else {
        VORTHAL_ASSIGN_OR_RETURN(auto token, scan_word());
        tokens.push_back(std::move(token));
      }
    }
  }

 private:
  using Char = Utf8Char;

  static bool is_token_punctuation(char c) {
    switch (c) {
      case '!': case '(': case ')': case ',': case ':': case ';': case '<':
      case '=': case '>': case '?': case '[': case ']': case '{': case '}':
        return true;
      default:
        return false;
    }
  }
  static bool is_token_quote(char c) { return c == '"' || c == '\'' || c == '`'; }
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }
  bool is_digit_at(std::size_t at) const { return at < text_.size() && is_digit(text_[at]); }

  static int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  Char decode_at(std::size_t at) const { return decode_utf8_at(text_, at); }


  Error error(std::size_t position, std::string_view message) const {
    return parse_error_near(text_, position, message);
  }

  void skip_white_space() {
    while (at_ < text_.size()) {
      const Char c = decode_at(at_);
      if (c.length == 0 || !is_unicode_white_space(c.code_point)) return;
      at_ += c.length;
    }
  }

  // Word characters: everything but white space, punctuation and quotes.
  // Ends at the first other character, or at a byte that is not UTF-8.
  Result<DataTypeToken> scan_word() {
    const std::size_t start = at_;
    while (at_ < text_.size()) {
      const char b = text_[at_];
      if (static_cast<std::uint8_t>(b) < 0x80) {
        if (is_token_punctuation(b) || is_token_quote(b) || is_unicode_white_space(char32_t(b))) {
          break;
        }
        ++at_;
        continue;
      }
      const Char c = decode_at(at_);
      if (c.length == 0 || is_unicode_white_space(c.code_point)) break;
      at_ += c.length;
    }
    if (at_ == start) return error(start, "unexpected character");
    DataTypeToken token;
    token.kind = DataTypeTokenKind::Word;
    token.text = std::string(text_.substr(start, at_ - start));
    token.start = start;
    token.end = at_;
    return token;
  }

  Result<DataTypeToken> scan_integer() {
    const std::size_t start = at_;
    const bool negative = text_[at_] == '-';
    if (text_[at_] == '+' || negative) ++at_;
    // The magnitude may reach 2^63 for a negative value.
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    std::uint64_t magnitude = 0;
    for (; at_ < text_.size() && is_digit(text_[at_]); ++at_) {
      const auto digit = static_cast<std::uint64_t>(text_[at_] - '0');
      if (magnitude > (limit - digit) / 10) {
        return error(start, "integer parameter is outside the i64 range");
      }
      magnitude = magnitude * 10 + digit;
    }
    DataTypeToken token;
    token.kind = DataTypeTokenKind::Integer;
    token.integer = negative ? static_cast<std::int64_t>(0 - magnitude)
                             : static_cast<std::int64_t>(magnitude);
    token.start = start;
    token.end = at_;
    return token;
  }

  Result<DataTypeToken> scan_quoted() {
    const std::size_t start = at_;
    const char quote = text_[at_++];
    std::string value;
    while (true) {
      // The plain run up to the next quote or backslash is copied whole.
      const std::size_t run = at_;
      while (at_ < text_.size() && text_[at_] != quote && text_[at_] != '\\') {
        const Char c = decode_at(at_);
        if (c.length == 0) return error(at_, "unexpected character");
        at_ += c.length;
      }
      value.append(text_.substr(run, at_ - run));
      if (at_ >= text_.size()) return error(start, "unterminated quoted value");
      if (text_[at_] == quote) {
        if (at_ + 1 < text_.size() && text_[at_ + 1] == quote) {  // a doubled quote
          value += quote;
          at_ += 2;
          continue;
        }
        ++at_;
        break;
      }
      VORTHAL_TRY(scan_escape(value));
    }
    DataTypeToken token;
    token.kind = DataTypeTokenKind::Quoted;
    token.text = std::move(value);
    token.start = start;
    token.end = at_;
    return token;
  }

  // The escape at the backslash at_, appended to the value. Its errors stand
  // at the character after the backslash.
  Result<void> scan_escape(std::string& value) {
    const std::size_t escaped = at_ + 1;
    if (escaped >= text_.size()) return error(text_.size(), "unterminated escape sequence");
    const char e = text_[escaped];
    switch (e) {
      case '"': case '\'': case '\\': case '`': value += e; break;
      case 'b': value += '\b'; break;
      case 'f': value += '\f'; break;
      case 'n': value += '\n'; break;
      case 'r': value += '\r'; break;
      case 't': value += '\t'; break;
      case 'u': return scan_unicode_escape(value);
      default: {
        const Char c = decode_at(escaped);
        if (c.length == 0) return error(escaped, "unexpected character");
        std::string message = "unsupported escape \\";
        message += text_.substr(escaped, c.length);
        return error(escaped, message);
      }
    }
    at_ = escaped + 1;
    return {};
  }

  // \u and exactly the four characters after it, read as a hexadecimal
  // Unicode scalar value.
  Result<void> scan_unicode_escape(std::string& value) {
    const std::size_t escaped = at_ + 1;
    const std::size_t digits = escaped + 1;
    // Fewer than four characters left is incomplete; a byte that is not
    // UTF-8 counts as one character here (it is no hexadecimal digit).
    std::size_t count = 0;
    for (std::size_t i = digits; count < 4 && i < text_.size(); ++count) {
      const Char c = decode_at(i);
      i += c.length == 0 ? 1 : c.length;
    }
    if (count < 4) return error(escaped, "incomplete Unicode escape");
    char32_t code_point = 0;
    for (std::size_t i = digits; i < digits + 4; ++i) {
      const int v = hex_value(text_[i]);
      if (v < 0) return error(escaped, "invalid Unicode escape");
      code_point = (code_point << 4) | static_cast<char32_t>(v);
    }
    if (code_point >= 0xD800 && code_point <= 0xDFFF) {
      return error(escaped, "invalid Unicode scalar");
    }
    append_utf8(value, code_point);
    at_ = digits + 4;
    return {};
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

Result<std::vector<DataTypeToken>> tokenize_datatype_text(std::string_view text) {
  return DataTypeTokenScanner(text).scan();
}

}  // namespace vorthal
