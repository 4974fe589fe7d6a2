// core/parser/field_text.h: the text services of field expressions
// (Field::from_text): unwrapping, unquoting, bracket matching, splitting at
// top-level separators, and the readers of booleans, datatypes, metadata
// objects and Arrow field objects.
//
// Every failure is a Parse error with target "field" whose position is a byte
// offset: each service takes the offset of its text (`base`) and reports
// positions from there. Quotes are the double quote, the apostrophe and the
// backtick; brackets are ( ) < > [ ] { }.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/metadata/field_metadata.h"
#include "core/result.h"

namespace vorthal {

// How many wrapping layers a field expression may have.
inline constexpr int FIELD_NESTING_LIMIT = 64;

// One piece of a split text: the trimmed text, the offset of its first byte,
// and the offset where the piece began before trimming (right after its
// separator).
struct FieldTextPiece {
  std::string_view text;
  std::size_t offset;
  std::size_t raw_offset;
};

// A key and a value split at a top-level separator.
struct FieldTextKeyValue {
  FieldTextPiece key;
  FieldTextPiece value;
};

// The inner text of a field expression once its wrapping layers are removed:
// a slice of the input at `offset`, or, once a quote layer was removed, an
// unquoted copy (then positions count from the start of that copy).
class UnwrappedFieldText {
 public:
  static UnwrappedFieldText slice(std::string_view input, std::size_t offset, std::size_t length) {
    return UnwrappedFieldText(input, offset, length);
  }
  static UnwrappedFieldText copy(std::string text) { return UnwrappedFieldText(std::move(text)); }

  bool is_copy() const noexcept { return copied_; }
  // The inner text; valid as long as this value and the input.
  std::string_view text() const noexcept {
    return copied_ ? std::string_view(copy_) : input_.substr(offset_, length_);
  }
  // The offset of the inner text in the input, 0 for a copy.
  std::size_t offset() const noexcept { return copied_ ? 0 : offset_; }

 private:
  UnwrappedFieldText(std::string_view input, std::size_t offset, std::size_t length)
      : input_(input), offset_(offset), length_(length), copied_(false) {}
  explicit UnwrappedFieldText(std::string text) : copy_(std::move(text)), copied_(true) {}

  std::string_view input_;
  std::size_t offset_ = 0;
  std::size_t length_ = 0;
  std::string copy_;
  bool copied_;
};

struct FieldText {
  FieldText() = delete;

  // checked_field
  //
  // The field of the pieces a field text gave, its dictionary options set
  // when either is given, then validated (Field::validate).
  static Result<Field> checked_field(std::string name, DataType datatype, bool nullable,
                                     FieldMetadata metadata, std::int64_t dictionary_id,
                                     bool dictionary_ordered);

  // unwrap
  //
  // Trims white space, then removes wrapping layers one at a time: a whole
  // text "(" ")", "[" "]" or "{" "}" whose opener's matching closer is the
  // last character, or a whole text that begins and ends with the same double
  // quote or apostrophe (unquoted, then unwrapped again). Stops at a text
  // shorter than 2 bytes or that is no wrapper. The 65th layer fails with
  // "field nesting exceeds the limit of 64; near " and the first 24 bytes of
  // that layer's text.
  static Result<UnwrappedFieldText> unwrap(std::string_view text);

  // unquote
  //
  // The name a text stands for, trimmed first. Between the same quotes: a
  // double-quoted text read as a JSON string when it is one; otherwise a
  // doubled delimiter stands for one ("unescaped quote in string" for a
  // single one) and a backslash escapes \\, n, r, t, " and ' ("unsupported
  // escape `\x`", "unterminated escape"). Between "[" and "]": the inside
  // with "]]" turned into "]". Any other text as it stands, but "unmatched
  // quote in string" when it holds a quote.
  static Result<std::string> unquote(std::string_view text, std::size_t base);

  // matching_closer
  //
  // The position of the closer that matches the opener at the text's start,
  // counting only this bracket kind and skipping quoted stretches. Fails with
  // "missing closing `)`" at the end and "unexpected closing `)`".
  static Result<std::size_t> matching_closer(std::string_view text, char opener, char closer,
                                             std::size_t base);

  // delimited
  //
  // The text between the opener that begins the trimmed text and its
  // matching closer: "expected opening `(`" when it does not begin with the
  // opener, "unexpected trailing input" when more than white space follows
  // the closer.
  static Result<FieldTextPiece> delimited(std::string_view text, char opener, char closer,
                                          std::size_t base);

  // split_top_level
  //
  // The pieces between the separators that stand outside quotes and
  // brackets; the last piece is always there, even when empty. Fails with
  // "mismatched closing delimiter", "unexpected closing delimiter",
  // "unterminated quoted string" and "unclosed `(` delimiter".
  static Result<std::vector<FieldTextPiece>> split_top_level(std::string_view text, char separator,
                                                             std::size_t base);

  // key_value
  //
  // The two non-empty pieces of a text split at a top-level separator: "key
  // and value must not be empty" when one is empty, "expected exactly one
  // top-level `=`" otherwise; both at base.
  static Result<FieldTextKeyValue> key_value(std::string_view text, char separator,
                                             std::size_t base);

  // first_top_level_space
  //
  // The position of the first white space outside quotes and brackets, or
  // nothing; "unclosed delimiter" when a quote or bracket is open at the end.
  static Result<std::optional<std::size_t>> first_top_level_space(std::string_view text,
                                                                  std::size_t base);

  // strip_suffix_words
  //
  // The text before the given words when it ends with them, each a whole
  // white-space-separated word compared ignoring ASCII case; nothing
  // otherwise. The answer has no white space at its end.
  static std::optional<std::string_view> strip_suffix_words(
      std::string_view text, std::initializer_list<std::string_view> words);

  // parse_bool
  //
  // true or false, trimmed, in any ASCII case; else "expected `true` or
  // `false`" at base.
  static Result<bool> parse_bool(std::string_view text, std::size_t base);

  // parse_datatype
  //
  // DataType::from_str of the text; a grammar error keeps its reason at its
  // position plus base; an unknown or invalid datatype becomes its display at
  // base; other errors pass unchanged.
  static Result<DataType> parse_datatype(std::string_view text, std::size_t base);

  // parse_metadata
  //
  // "{" key ":" value, ... "}" ("metadata must be an object enclosed by `{`
  // and `}`"), keys and values unquoted; blank braces give the shared empty
  // metadata. Metadata refusals are reworded: "metadata key must not be
  // empty", "duplicate metadata key ...", "invalid metadata value for ...:
  // ...". All at base.
  static Result<FieldMetadata> parse_metadata(std::string_view text, std::size_t base);

  // arrow_field_object
  //
  // The field of the members between the braces of field{...}: name, type
  // (dtype, datatype), nullable (isnullable), metadata, dictionary id
  // (dictid) and ordering (dictisordered), keys folded. Not nullable unless
  // said. Fails on a repeated member ("duplicate field name" ...), an unknown
  // one ("unknown Arrow field member ..."), a missing name ("Arrow field is
  // missing name") or datatype ("Arrow field is missing dtype"); then the
  // dictionary options and the field check as in the field form.
  static Result<Field> arrow_field_object(std::string_view inner, std::size_t base);
};

}  // namespace vorthal
