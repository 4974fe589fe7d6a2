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
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/datatype/string_parameters.h"
#include "core/error.h"
#include "core/parser/datatype_tokens.h"
#include "core/result.h"
#include "core/temporal/temporal_unit.h"
#include "core/temporal/timezone.h"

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

// reanchor_quoted_error
//
// Moves an error raised while reading the text of a quoted datatype onto the
// outer text, whose quoted token starts at `quote_start`: a Parse error keeps
// its reason (with its own "; near" window of the inner text) as the message
// at quote_start + 1 + its position, and gets a second window of the outer
// text; any other error becomes its display text at quote_start + 1.
Error reanchor_quoted_error(std::string_view outer_text, std::size_t quote_start,
                            const Error& error);

// The (key, value) texts of a metadata object, in the order written.
using MetadataPairs = std::vector<std::pair<std::string, std::string>>;

// The precision and scale read by DataTypeParser::parse_decimal_parameters.
struct DecimalArguments {
  std::uint8_t precision;
  std::int8_t scale;
};

// A temporal unit read from datatype text and the byte position its text
// starts at (one byte after the opening quote of a quoted unit).
struct UnitArgument {
  TimeUnit unit;
  std::size_t position;
};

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

  // --- The datatype production (core/parser/datatype_grammar.cc) -----------

  // parse_datatype
  //
  // Reads one datatype at the reader's position: a bracketed datatype, a
  // quoted datatype (its text read by a fresh reader one level deeper) or a
  // name with what follows it, then any "[]" suffixes. Fails with "expected a
  // datatype" at the end of the text, "expected a datatype name" at other
  // punctuation or an integer, "unknown datatype " and the word as written.
  // Errors of datatype constructors pass through unchanged (from_str turns
  // them into Parse errors).
  Result<DataType> parse_datatype(int depth);

  // apply_array_suffixes
  //
  // While "[" "]" follows, wraps the datatype in a serie of a nullable "item";
  // each pair is one level deeper than the last, counted from depth.
  Result<DataType> apply_array_suffixes(DataType type, int depth);

  // --- Small token operations (core/parser/field_entries.cc) ---------------
  //
  // A keyword is given folded (lower case, no "_", "-" or spaces). The word
  // test passes for a word token (never a quoted one) whose folded text
  // equals the keyword; the key test also needs "=" or ":" right after it.

  // The closer of the next token when it is an opener ( < [ {; consumes
  // nothing.
  std::optional<char> peek_opener() const;
  // The word test on the next token; consumes nothing.
  bool peek_word(std::string_view keyword) const;
  // The word test on the token at an index (false past the last token).
  bool is_word_at(std::size_t index, std::string_view keyword) const;
  // The key test: consumes the word and its "=" or ":" when it passes.
  bool accept_key(std::string_view keyword);
  // Consumes a separator, "," or ";", when one is next.
  bool accept_separator();
  // Consumes the word when the word test passes, else fails with "expected "
  // and the keyword.
  Result<void> expect_word(std::string_view keyword);

  // --- Field entries and parameter readers (core/parser/field_entries.cc) --

  // A child field: the field form, a named field (a word or quoted token
  // followed by ":" or "="), or a datatype with a nullability suffix that
  // takes the default name and nullability.
  Result<Field> parse_member_field(std::string_view default_name, bool default_nullable,
                                   int depth);
  // A struct child: the field form, or a name, an optional ":" or "=", a
  // datatype and a nullability suffix (nullable by default).
  Result<Field> parse_named_field(int depth);
  // The word field, then "(" name, datatype, options ")" (nullable by
  // default) or "{" properties "}" (not nullable by default).
  Result<Field> parse_field_form(int depth, std::optional<std::string_view> default_name);
  // "!", "?", "not null", "required", "null", "nullable", "nullable=" and a
  // boolean; the default when none of them follows.
  Result<bool> parse_nullability(bool default_nullable);
  // "{" key ":" value, ... "}"; duplicate keys stay in the list.
  Result<MetadataPairs> parse_metadata_object();
  // A word, quoted token or integer (in decimal) as text.
  Result<std::string> parse_text_parameter(std::string_view label);
  // An integer token, or a word or quoted token that reads as a signed 64-bit
  // decimal integer.
  Result<std::int64_t> parse_integer_parameter(std::string_view label);
  // 1, 0, or a word or quoted token "true", "false" (any ASCII case), "1", "0".
  Result<bool> parse_boolean_parameter(std::string_view label);
  // Optional bracketed precision and scale; the default precision and scale 0
  // when no opener follows.
  Result<DecimalArguments> parse_decimal_parameters(std::uint8_t default_precision);
  // The layout of an interval: month_day_nano when nothing follows, day
  // (day_time) or a layout written after it, or a bracketed layout.
  Result<TimeUnit> parse_interval_unit(int depth);
  // A text parameter read as a zone name by Timezone::from_str.
  Result<Timezone> parse_timezone_parameter();

  // --- Nested forms (core/parser/nested_grammar.cc) -------------------------
  //
  // Each starts at the token after its keyword and is entered one level
  // deeper than the production that met the keyword.

  // kind: Serie, SerieView, LargeSerie or LargeSerieView.
  Result<DataType> parse_serie_item(DataTypeTag kind, int depth);
  Result<DataType> parse_fixed_size_serie(int depth);
  Result<DataType> parse_struct_fields(int depth);
  // keyword: the folded "union", "sparseunion", "denseunion" or "variant".
  Result<DataType> parse_union_members(std::string_view keyword, int depth);
  Result<UnionMode> parse_union_mode();
  Result<DataType> parse_run_end_fields(int depth);
  Result<DataType> parse_dictionary_types(int depth);
  Result<DataType> parse_map_parameters(int depth);

  // --- Temporal forms (core/parser/temporal_grammar.cc) ---------------------

  // Consumes an opener and answers its closer; nothing when none is next.
  std::optional<char> open_bracket();
  // is_argument_end
  //
  // Whether the token at an index ends an argument: with a closer, that
  // closer, "," and ";"; without one, ! ) , ; > ? ] }, a "[" directly
  // followed by "]", and the words that pass the word test for not,
  // required, null and nullable (the words of the nullability suffix). An
  // index past the last token is no end.
  bool is_argument_end(std::size_t index, std::optional<char> closer) const;
  // parse_unit_argument
  //
  // Reads the tokens up to the end of the argument as one unit text (a lone
  // quoted token's text, else the source text they span) with
  // TemporalUnit::from_str. Fails with "expected " and the description when
  // no token comes before the end; a refused unit at its byte in the source.
  Result<UnitArgument> parse_unit_argument(std::optional<char> closer,
                                           std::string_view description);
  // parse_temporal_unit_argument
  //
  // A bracketed unit ("expected a temporal unit parameter" without an
  // opener) that must be a resolution, second to nanosecond ("expected a
  // temporal resolution"), or day too when allow_day is set.
  Result<UnitArgument> parse_temporal_unit_argument(int depth, bool allow_day);
  // What follows the word time: time64 of microseconds without brackets, a
  // precision digit count 0 to 9 or a unit in brackets.
  Result<DataType> time_parameters(int depth);
  // What follows a timestamp keyword (folded): a unit or precision, a zone,
  // none or some(zone), and "with time zone" or "without time zone".
  Result<DataType> datetime_parameters(std::string_view keyword, int depth);

 private:
  // The word production: a name and the parameters that follow it.
  Result<DataType> parse_named_datatype(int depth);
  // The field-form helpers.
  Result<Field> parse_field_positional(char closer, int depth);
  Result<Field> parse_field_properties(int depth, std::optional<std::string_view> default_name);
  // Reads a zone clause value: none, some(zone) or a bare zone.
  Result<Timezone> parse_zone_value();


  std::string_view text_;
  std::vector<DataTypeToken> tokens_;
  std::size_t position_ = 0;
};

// --- String and byte parameters (core/parser/leaf_parameters.cc) -----------

// parse_string_parameters
//
// The optional bracketed parameters of a string leaf: a charset (when
// allowed), a byte bound, or both, charset first. Answers the string
// datatype; the checks of StringParameters fail as Parse errors (their display
// as the message).
Result<DataType> parse_string_parameters(DataTypeParser& parser, StringLayout leaf,
                                         bool charset_allowed);

// parse_string_bound
//
// A byte bound inside unsigned 32 bits: "a byte width" on a fixed leaf, "a
// maximum byte length" otherwise.
Result<std::uint32_t> parse_string_bound(DataTypeParser& parser, StringLayout leaf);

// parse_bytes_parameters
//
// The optional bracketed bound of a byte layout. Answers the byte datatype.
Result<DataType> parse_bytes_parameters(DataTypeParser& parser, BytesLayout layout);

// lookup_named_datatype
//
// The datatype the named-datatype table holds for a folded name: the code
// datatypes (ccy, country, mic, exchange, ...) and the FIX type names (qty,
// price, utctimestamp, localmktdate, data, ...); nothing for any other name.
std::optional<DataType> lookup_named_datatype(std::string_view folded);

// --- Geospatial parameters (core/parser/temporal_grammar.cc) ----------------

// parse_geo_parameters
//
// The optional bracketed coordinate reference system and, for a geography,
// edge algorithm after the word geometry or geography.
Result<DataType> parse_geo_parameters(DataTypeParser& parser, bool geography);

}  // namespace vorthal
