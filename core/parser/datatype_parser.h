// core/parser/datatype_parser.h: the reader state of datatype text and the
// errors of reading it.
//
// Every error of reading datatype text is a Parse error with target
// "datatype", the byte position of the failing token and a reason that ends
// with "; near " and the text around that position (parse_error_near). The
// grammar's productions read tokens through DataTypeParser, which only moves
// forward.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/parser/datatype_tokens.h"
#include "core/result.h"

namespace vorthal {

// How deep datatype text may nest: brackets, nested forms, quoted datatypes
// and "[]" suffixes each add a level, the outermost datatype being level 0.
inline constexpr int DATATYPE_NESTING_LIMIT = 64;

// parse_error_near
//
// The Parse error of datatype text at a byte position: the target is
// "datatype", the position is clamped to the text's length, and the reason is
// the message, "; near " and the text from 16 bytes before to 24 bytes after
// the position, widened to whole UTF-8 characters.
Error parse_error_near(std::string_view text, std::size_t position, std::string_view message);

// parse_error_from_error
//
// parse_error_near with the display text of another error as the message; the
// other error is dropped.
Error parse_error_from_error(std::string_view text, std::size_t position, const Error& error);

// DataTypeParser
//
// The reader state of one datatype text: the text, its tokens and the index of
// the next unread token. It only moves forward; a production that fails leaves
// it where it stopped. The text is borrowed and must outlive the reader (a
// quoted datatype is read by a fresh reader over its token's text).
class DataTypeParser {
 public:
  DataTypeParser(std::string_view text, std::vector<DataTypeToken> tokens)
      : text_(text), tokens_(std::move(tokens)) {}

  // from_text
  //
  // A reader at the first token of the text; fails with the scanner's error
  // (tokenize_datatype_text).
  static Result<DataTypeParser> from_text(std::string_view text);

  std::string_view text() const noexcept { return text_; }
  const std::vector<DataTypeToken>& tokens() const noexcept { return tokens_; }
  // The index of the next unread token; never past the last token.
  std::size_t position() const noexcept { return position_; }

  // Whether every token has been read.
  bool at_end() const noexcept { return position_ >= tokens_.size(); }

  // The token `ahead` places after the next unread one (0: the next one), or
  // nullptr past the last token. Consumes nothing.
  const DataTypeToken* peek(std::size_t ahead = 0) const noexcept {
    return ahead < tokens_.size() - position_ ? &tokens_[position_ + ahead] : nullptr;
  }

  // The next token, consumed; nullptr (consuming nothing) when every token
  // has been read.
  const DataTypeToken* next() noexcept {
    if (at_end()) return nullptr;
    return &tokens_[position_++];
  }

  // Whether the next token is the punctuation c. Consumes nothing.
  bool peek_is(char c) const noexcept {
    const DataTypeToken* token = peek();
    return token != nullptr && token->is_punctuation(c);
  }

  // Consumes the next token when it is the punctuation c; answers whether it
  // did.
  bool accept(char c) noexcept {
    if (!peek_is(c)) return false;
    ++position_;
    return true;
  }

  // expect
  //
  // Consumes the punctuation c, e.g. a closer; otherwise fails with
  // "expected ')'" (the character between apostrophes) at the reader's
  // position.
  Result<void> expect(char c);

  // error_position
  //
  // Where an error at the reader's position is reported: the start byte of
  // the next unread token, or the text's length when every token is read.
  std::size_t error_position() const noexcept {
    return at_end() ? text_.size() : tokens_[position_].start;
  }

  // error_at, error_at_current
  //
  // The Parse error (parse_error_near) with the message at a token's start, at
  // a byte position, or at the reader's position (error_position).
  Error error_at(const DataTypeToken& token, std::string_view message) const {
    return parse_error_near(text_, token.start, message);
  }
  Error error_at(std::size_t byte_position, std::string_view message) const {
    return parse_error_near(text_, byte_position, message);
  }
  Error error_at_current(std::string_view message) const {
    return parse_error_near(text_, error_position(), message);
  }

  // check_depth
  //
  // Succeeds when depth is below DATATYPE_NESTING_LIMIT; otherwise fails with
  // "datatype nesting exceeds the limit of 64" at the reader's position. A
  // production entered at depth 64 or more fails.
  Result<void> check_depth(int depth) const;

 private:
  std::string_view text_;
  std::vector<DataTypeToken> tokens_;
  std::size_t position_ = 0;
};

}  // namespace vorthal
