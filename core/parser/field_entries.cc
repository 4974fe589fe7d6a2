// Field entries and the small parameter readers of the datatype grammar:
// member, named and field-form fields, nullability suffixes, metadata
// objects, text, integer and boolean parameters, decimal precision and scale,
// interval layouts and zone names.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/error.h"
#include "core/metadata/field_metadata.h"
#include "core/parser/datatype_parser.h"
#include "core/string/fold.h"
#include "core/temporal/temporal_unit.h"
#include "core/temporal/timezone.h"

namespace vorthal {
namespace {

// Whether a word folds (fold_logical_name) to the folded keyword. ASCII words
// are compared without building the folded text.
bool word_folds_to(std::string_view word, std::string_view keyword) {
  for (const char c : word) {
    // Characters past ASCII may fold to ASCII letters (the Kelvin sign to k).
    if (static_cast<unsigned char>(c) >= 0x80) return fold_logical_name(word) == keyword;
  }
  std::size_t k = 0;
  for (const char c : word) {
    if (c == ' ' || c == '-' || c == '_') continue;
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (k >= keyword.size() || keyword[k] != lower) return false;
    ++k;
  }
  return k == keyword.size();
}

bool grammar_word_equals_lower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower[i]) return false;
  }
  return true;
}

// A signed 64-bit decimal integer: an optional sign and one or more digits,
// nothing else.
std::optional<std::int64_t> grammar_read_decimal_i64(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  std::uint64_t magnitude = 0;
  const std::uint64_t limit =
      negative ? std::uint64_t{1} << 63 : static_cast<std::uint64_t>(INT64_MAX);
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (limit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  if (negative) return static_cast<std::int64_t>(0 - magnitude);
  return static_cast<std::int64_t>(magnitude);
}

char grammar_closer_of(char opener) {
  switch (opener) {
    case '(': return ')';
    case '<': return '>';
    case '[': return ']';
    default: return '}';
  }
}

// Builds the field of a field form: metadata (each entry checked, a repeated
// key refused), the field check, then the dictionary options when either was
// given.
Result<Field> build_field_form(std::string name, DataType datatype, bool nullable,
                               MetadataPairs pairs, std::optional<std::int64_t> dictionary_id,
                               std::optional<bool> dictionary_ordered) {
  VORTHAL_ASSIGN_OR_RETURN(FieldMetadata metadata, FieldMetadata::from_text_pairs(std::move(pairs)));
  Field field = Field::from_parts(std::move(name), std::move(datatype), nullable,
                                  std::move(metadata));
  VORTHAL_TRY(field.validate());
  if (dictionary_id || dictionary_ordered) {
    VORTHAL_TRY(field.set_dictionary_options(dictionary_id.value_or(0),
                                             dictionary_ordered.value_or(false)));
  }
  return field;
}

}  // namespace

// --- small token operations ---------------------------------------------------

std::optional<char> DataTypeParser::peek_opener() const {
  const DataTypeToken* token = peek();
  if (token == nullptr || !token->is_punctuation()) return std::nullopt;
  switch (token->punctuation) {
    case '(':
    case '<':
    case '[':
    case '{':
      return grammar_closer_of(token->punctuation);
    default:
      return std::nullopt;
  }
}

bool DataTypeParser::is_word_at(std::size_t index, std::string_view keyword) const {
  return index < tokens_.size() && tokens_[index].is_word() &&
         word_folds_to(tokens_[index].text, keyword);
}

bool DataTypeParser::peek_word(std::string_view keyword) const {
  return is_word_at(position_, keyword);
}

bool DataTypeParser::accept_key(std::string_view keyword) {
  const DataTypeToken* after = peek(1);
  if (after == nullptr || !(after->is_punctuation('=') || after->is_punctuation(':'))) {
    return false;
  }
  if (!peek_word(keyword)) return false;
  position_ += 2;
  return true;
}

bool DataTypeParser::accept_separator() { return accept(',') || accept(';'); }

Result<void> DataTypeParser::expect_word(std::string_view keyword) {
  if (peek_word(keyword)) {
    ++position_;
    return {};
  }
  return error_at_current("expected " + std::string(keyword));
}

// --- parameters ----------------------------------------------------------------

Result<std::string> DataTypeParser::parse_text_parameter(std::string_view label) {
  const DataTypeToken* token = next();
  if (token == nullptr) return error_at_current("expected " + std::string(label));
  if (token->is_word() || token->is_quoted()) return token->text;
  // An integer stands for text as written: "+0530" and "007" keep their sign
  // and leading zeros.
  if (token->is_integer()) return std::string(text_.substr(token->start, token->end - token->start));
  return error_at(*token, "expected " + std::string(label));
}

Result<std::int64_t> DataTypeParser::parse_integer_parameter(std::string_view label) {
  const DataTypeToken* token = next();
  if (token == nullptr) return error_at_current("expected " + std::string(label));
  if (token->is_integer()) return token->integer;
  if (token->is_word() || token->is_quoted()) {
    if (const auto value = grammar_read_decimal_i64(token->text)) return *value;
  }
  return error_at(*token, "expected integer " + std::string(label));
}

Result<bool> DataTypeParser::parse_boolean_parameter(std::string_view label) {
  const DataTypeToken* token = next();
  if (token == nullptr) return error_at_current("expected " + std::string(label));
  if (token->is_integer()) {
    if (token->integer == 1) return true;
    if (token->integer == 0) return false;
  } else if (token->is_word() || token->is_quoted()) {
    if (token->text == "1" || grammar_word_equals_lower(token->text, "true")) return true;
    if (token->text == "0" || grammar_word_equals_lower(token->text, "false")) return false;
  }
  return error_at(*token, "expected " + std::string(label) + " boolean");
}

Result<bool> DataTypeParser::parse_nullability(bool default_nullable) {
  if (accept('!')) return false;
  if (accept('?')) return true;
  if (peek_word("not")) {
    ++position_;
    VORTHAL_TRY(expect_word("null"));
    return false;
  }
  if (peek_word("required")) {
    ++position_;
    return false;
  }
  if (peek_word("null") || peek_word("nullable")) {
    ++position_;
    if (accept('=')) return parse_boolean_parameter("field nullability");
    return true;
  }
  return default_nullable;
}

Result<MetadataPairs> DataTypeParser::parse_metadata_object() {
  if (!accept('{')) {
    if (peek_opener()) ++position_;
    return error_at_current("expected metadata object");
  }
  MetadataPairs pairs;
  while (!peek_is('}')) {
    VORTHAL_ASSIGN_OR_RETURN(std::string key, parse_text_parameter("metadata key"));
    if (!accept('=') && !accept(':')) return error_at_current("expected ':' after metadata key");
    VORTHAL_ASSIGN_OR_RETURN(std::string value, parse_text_parameter("metadata value"));
    pairs.emplace_back(std::move(key), std::move(value));
    if (peek_is('}')) break;
    if (!accept_separator()) return error_at_current("expected ',' between metadata entries");
  }
  VORTHAL_TRY(expect('}'));
  return pairs;
}

Result<DecimalArguments> DataTypeParser::parse_decimal_parameters(
    std::uint8_t default_precision) {
  const std::optional<char> closer = open_bracket();
  if (!closer) return DecimalArguments{default_precision, 0};
  accept_key("precision");
  const std::size_t precision_at = error_position();
  VORTHAL_ASSIGN_OR_RETURN(const std::int64_t precision,
                           parse_integer_parameter("decimal precision"));
  if (precision < 0 || precision > 255) {
    return error_at(precision_at, "decimal precision must fit in u8");
  }
  std::int64_t scale = 0;
  if (accept_separator()) {
    accept_key("scale");
    const std::size_t scale_at = error_position();
    VORTHAL_ASSIGN_OR_RETURN(scale, parse_integer_parameter("decimal scale"));
    if (scale < -128 || scale > 127) return error_at(scale_at, "decimal scale must fit in i8");
  }
  VORTHAL_TRY(expect(*closer));
  return DecimalArguments{static_cast<std::uint8_t>(precision), static_cast<std::int8_t>(scale)};
}

Result<TimeUnit> DataTypeParser::parse_interval_unit(int depth) {
  VORTHAL_TRY(check_depth(depth));
  if (at_end() || is_argument_end(position_, std::nullopt)) return TimeUnit::MonthDayNano;
  const auto is_layout = [](TimeUnit unit) {
    return unit == TimeUnit::YearMonth || unit == TimeUnit::DayTime ||
           unit == TimeUnit::MonthDayNano;
  };
  if (const std::optional<char> closer = open_bracket()) {
    VORTHAL_ASSIGN_OR_RETURN(const UnitArgument unit, parse_unit_argument(*closer, "interval unit"));
    VORTHAL_TRY(expect(*closer));
    if (!is_layout(unit.unit)) {
      return error_at(unit.position, "interval requires an interval layout");
    }
    return unit.unit;
  }
  VORTHAL_ASSIGN_OR_RETURN(const UnitArgument unit, parse_unit_argument(std::nullopt, "interval unit"));
  if (unit.unit == TimeUnit::Day) return TimeUnit::DayTime;
  if (!is_layout(unit.unit)) return error_at(unit.position, "interval requires an interval layout");
  return unit.unit;
}

Result<Timezone> DataTypeParser::parse_timezone_parameter() {
  const std::size_t at = error_position();
  VORTHAL_ASSIGN_OR_RETURN(const std::string name, parse_text_parameter("timezone"));
  auto zone = Timezone::from_str(name);
  if (!zone.ok()) return parse_error_from_error(text_, at, zone.error());
  return *zone;
}

// --- fields ----------------------------------------------------------------------

Result<Field> DataTypeParser::parse_member_field(std::string_view default_name,
                                                 bool default_nullable, int depth) {
  VORTHAL_TRY(check_depth(depth));
  if (peek_word("field")) return parse_field_form(depth, default_name);
  const DataTypeToken* token = peek();
  const DataTypeToken* after = peek(1);
  if (token != nullptr && (token->is_word() || token->is_quoted()) && after != nullptr &&
      (after->is_punctuation(':') || after->is_punctuation('='))) {
    return parse_named_field(depth);
  }
  VORTHAL_ASSIGN_OR_RETURN(DataType datatype, parse_datatype(depth));
  VORTHAL_ASSIGN_OR_RETURN(const bool nullable, parse_nullability(default_nullable));
  return Field(std::string(default_name), std::move(datatype), nullable);
}

Result<Field> DataTypeParser::parse_named_field(int depth) {
  VORTHAL_TRY(check_depth(depth));
  if (peek_word("field")) return parse_field_form(depth, std::nullopt);
  VORTHAL_ASSIGN_OR_RETURN(std::string name, parse_text_parameter("field name"));
  const DataTypeToken* token = peek();
  if (token == nullptr || (token->is_punctuation() && is_closing_punctuation(token->punctuation))) {
    return error_at_current("expected a datatype after the field name");
  }
  if (!accept(':')) accept('=');
  VORTHAL_ASSIGN_OR_RETURN(DataType datatype, parse_datatype(depth));
  VORTHAL_ASSIGN_OR_RETURN(const bool nullable, parse_nullability(true));
  return Field(std::move(name), std::move(datatype), nullable);
}

Result<Field> DataTypeParser::parse_field_form(int depth,
                                               std::optional<std::string_view> default_name) {
  ++position_;  // the word field
  const std::optional<char> closer = peek_opener();
  if (!closer) return error_at_current("expected field(...)");
  ++position_;
  if (*closer == '}') return parse_field_properties(depth, default_name);
  return parse_field_positional(*closer, depth);
}

Result<Field> DataTypeParser::parse_field_positional(char closer, int depth) {
  VORTHAL_ASSIGN_OR_RETURN(std::string name, parse_text_parameter("field name"));
  if (!accept_separator()) return error_at_current("expected datatype after field name");
  VORTHAL_ASSIGN_OR_RETURN(DataType datatype, parse_datatype(depth));

  bool nullable = true;
  bool nullability_given = false;
  std::optional<std::int64_t> dictionary_id;
  std::optional<bool> dictionary_ordered;
  std::optional<MetadataPairs> metadata;
  const auto key_with_value_follows = [&](std::string_view keyword) {
    const DataTypeToken* after = peek(1);
    return peek_word(keyword) && after != nullptr &&
           (after->is_punctuation(':') || after->is_punctuation('='));
  };
  while (accept_separator()) {
    if (!nullability_given && key_with_value_follows("nullable")) {
      position_ += 2;
      VORTHAL_ASSIGN_OR_RETURN(nullable, parse_boolean_parameter("field nullability"));
      nullability_given = true;
    } else if (key_with_value_follows("dictionaryid") || key_with_value_follows("dictid")) {
      position_ += 2;
      if (dictionary_id) return error_at_current("duplicate dictionary id");
      VORTHAL_ASSIGN_OR_RETURN(dictionary_id, parse_integer_parameter("dictionary id"));
    } else if (accept_key("dictionaryisordered") || accept_key("dictisordered")) {
      if (dictionary_ordered) return error_at_current("duplicate dictionary ordering flag");
      VORTHAL_ASSIGN_OR_RETURN(dictionary_ordered, parse_boolean_parameter("dictionary ordering"));
    } else if (accept_key("metadata")) {
      if (metadata) return error_at_current("duplicate metadata");
      VORTHAL_ASSIGN_OR_RETURN(metadata, parse_metadata_object());
    } else if (!nullability_given) {
      VORTHAL_ASSIGN_OR_RETURN(nullable, parse_boolean_parameter("field nullability"));
      nullability_given = true;
    } else {
      return error_at_current("unknown field argument");
    }
  }
  VORTHAL_TRY(expect(closer));
  return build_field_form(std::move(name), std::move(datatype), nullable,
                          std::move(metadata).value_or(MetadataPairs{}), dictionary_id,
                          dictionary_ordered);
}

Result<Field> DataTypeParser::parse_field_properties(
    int depth, std::optional<std::string_view> default_name) {
  std::optional<std::string> name;
  std::optional<DataType> datatype;
  std::optional<bool> nullable;
  std::optional<MetadataPairs> metadata;
  std::optional<std::int64_t> dictionary_id;
  std::optional<bool> dictionary_ordered;

  while (!peek_is('}')) {
    VORTHAL_ASSIGN_OR_RETURN(const std::string key_text,
                             parse_text_parameter("Arrow field property"));
    const std::string key = fold_logical_name(key_text);
    if (!accept('=') && !accept(':')) {
      return error_at_current("expected ':' after Arrow field property");
    }
    if (key == "name") {
      if (name) return error_at_current("duplicate field name");
      VORTHAL_ASSIGN_OR_RETURN(name, parse_text_parameter("field name"));
    } else if (key == "type" || key == "dtype" || key == "datatype") {
      if (datatype) return error_at_current("duplicate field datatype");
      VORTHAL_ASSIGN_OR_RETURN(datatype, parse_datatype(depth));
    } else if (key == "nullable" || key == "isnullable") {
      if (nullable) return error_at_current("duplicate field nullability");
      VORTHAL_ASSIGN_OR_RETURN(nullable, parse_boolean_parameter("field nullability"));
    } else if (key == "metadata") {
      if (metadata) return error_at_current("duplicate metadata");
      VORTHAL_ASSIGN_OR_RETURN(metadata, parse_metadata_object());
    } else if (key == "dictid" || key == "dictionaryid") {
      if (dictionary_id) return error_at_current("duplicate dictionary id");
      VORTHAL_ASSIGN_OR_RETURN(dictionary_id, parse_integer_parameter("dictionary id"));
    } else if (key == "dictisordered" || key == "dictionaryisordered") {
      if (dictionary_ordered) return error_at_current("duplicate dictionary ordering flag");
      VORTHAL_ASSIGN_OR_RETURN(dictionary_ordered, parse_boolean_parameter("dictionary ordering"));
    } else {
      // An Arrow property of no meaning here: skip its value, a bracketed
      // value up to its matching closer.
      const DataTypeToken* value = next();
      if (value == nullptr) return error_at_current("expected Arrow field property value");
      if (value->is_punctuation()) {
        const char opener = value->punctuation;
        if (opener == '(' || opener == '<' || opener == '[' || opener == '{') {
          const char closer = grammar_closer_of(opener);
          std::size_t open = 1;
          while (open > 0) {
            const DataTypeToken* skipped = next();
            if (skipped == nullptr) return error_at_current("unclosed Arrow field property");
            if (skipped->is_punctuation(opener)) ++open;
            if (skipped->is_punctuation(closer)) --open;
          }
        }
      }
    }
    if (peek_is('}')) break;
    if (!accept_separator()) {
      return error_at_current("expected ',' between Arrow field properties");
    }
  }
  VORTHAL_TRY(expect('}'));
  if (!name) {
    if (!default_name) {
      return error_at_current("Arrow field is missing a name outside a named child context");
    }
    name = std::string(*default_name);
  }
  if (!datatype) return error_at_current("Arrow field is missing dtype");
  return build_field_form(std::move(*name), std::move(*datatype), nullable.value_or(false),
                          std::move(metadata).value_or(MetadataPairs{}), dictionary_id,
                          dictionary_ordered);
}

}  // namespace vorthal
