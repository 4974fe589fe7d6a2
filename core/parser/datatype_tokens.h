// core/parser/datatype_tokens.h: the tokens of datatype text.
//
// DataType::from_str first cuts the whole text into tokens with
// tokenize_datatype_text (the scanner that the grammar's readers also call
// scan_datatype_tokens), then its grammar reads the token list through
// DataTypeParser (core/parser/datatype_parser.h). The texts look like int32,
// decimal128(38, 2) or struct<a: int32, b: "utf8">.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace vorthal {

// The four kinds of token, numbered in this order.
enum class DataTypeTokenKind : std::uint8_t {
  Word = 0,         // a maximal run of word characters
  Quoted = 1,       // a quoted run, its escapes resolved
  Integer = 2,      // an optionally signed run of decimal digits
  Punctuation = 3,  // one of ! ( ) , : ; < = > ? [ ] { }
};

// DataTypeToken
//
// One token, in text order. `text` is the payload of a word or a quoted token,
// `integer` that of an integer and `punctuation` that of a punctuation token;
// the other payload fields stay empty. `start` is the byte offset of the
// token's first byte and `end` that of the byte after it (a quoted token spans
// its quotes).
struct DataTypeToken {
  DataTypeTokenKind kind = DataTypeTokenKind::Word;
  std::string text;
  std::int64_t integer = 0;
  char punctuation = '\0';
  std::size_t start = 0;
  std::size_t end = 0;

  bool is_word() const noexcept { return kind == DataTypeTokenKind::Word; }
  bool is_quoted() const noexcept { return kind == DataTypeTokenKind::Quoted; }
  bool is_integer() const noexcept { return kind == DataTypeTokenKind::Integer; }
  bool is_punctuation() const noexcept { return kind == DataTypeTokenKind::Punctuation; }
  // Whether this is the punctuation token `c`.
  bool is_punctuation(char c) const noexcept { return is_punctuation() && punctuation == c; }

  friend bool operator==(const DataTypeToken&, const DataTypeToken&) = default;
};

// tokenize_datatype_text
//
// The tokens of a datatype text, in one pass. White space (Unicode White_Space)
// separates tokens and is dropped. Each of ! ( ) , : ; < = > ? [ ] { } is a
// punctuation token. A double quote, apostrophe or backtick opens a quoted
// token that the same character closes: inside, that character written twice
// stands for one, and a backslash escapes \" \' \\ \` (themselves), \b \f \n
// \r \t and \u with exactly four hexadecimal digits (a Unicode scalar value).
// A digit, or "+" or "-" directly followed by a digit, starts an integer of
// the sign and the digits after it (so 12abc is the integer 12 and the word
// abc). Any other run of characters up to white space, punctuation or a quote
// is a word.
//
// Fails with a Parse error of target "datatype" (parse_error_near), the first
// error ending the scan:
//   "unterminated quoted value"                  at the opening quote
//   "unterminated escape sequence"               at the end of the text
//   "incomplete Unicode escape", "invalid Unicode escape",
//   "invalid Unicode scalar", "unsupported escape \" and the character
//                                                at the character after the backslash
//   "integer parameter is outside the i64 range" at the integer's first byte
//   "unexpected character"                       at a byte that is not well-formed UTF-8
Result<std::vector<DataTypeToken>> tokenize_datatype_text(std::string_view text);

// is_closing_punctuation
//
// Whether c is one of ) , ; > ] }: after a field name the grammar expects ":"
// or "=", and reports the missing separator when it meets one of these.
constexpr bool is_closing_punctuation(char c) noexcept {
  return c == ')' || c == ',' || c == ';' || c == '>' || c == ']' || c == '}';
}

}  // namespace vorthal
