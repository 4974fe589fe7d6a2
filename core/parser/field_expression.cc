// Field expressions: "price: float64", "id int64 not null", "field(id, int64,
// nullable=false)" and the Arrow field object "field{name: id, type: int64}".
#include <cstdint>
#include <string>
#include <string_view>

#include "core/datatype/field.h"
#include "core/error.h"
#include "core/parser/field_text.h"
#include "core/quoted.h"
#include "core/string/ascii.h"
#include "core/string/trim.h"

namespace vorthal {
namespace {

Error field_expression_error(std::size_t position, std::string reason) {
  return Error::parse("field", position, std::move(reason));
}

bool starts_with_field_word(std::string_view text) {
  if (text.size() < 5) return false;
  for (std::size_t i = 0; i < 5; ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != "field"[i]) return false;
  }
  return true;
}

// The field form: field(name, datatype, key=value, ...); `rest` follows the
// word field.
Result<Field> read_field_form(std::string_view rest, std::size_t base) {
  VORTHAL_ASSIGN_OR_RETURN(const FieldTextPiece inner, FieldText::delimited(rest, '(', ')', base));
  VORTHAL_ASSIGN_OR_RETURN(const auto pieces,
                           FieldText::split_top_level(inner.text, ',', inner.offset));
  if (pieces.size() < 2) {
    return field_expression_error(inner.offset, "field(...) requires a name and datatype");
  }
  VORTHAL_ASSIGN_OR_RETURN(std::string name, FieldText::unquote(pieces[0].text, pieces[0].offset));
  VORTHAL_ASSIGN_OR_RETURN(DataType datatype,
                           FieldText::parse_datatype(pieces[1].text, pieces[1].offset));

  std::optional<bool> nullable;
  std::optional<FieldMetadata> metadata;
  std::optional<std::int64_t> dictionary_id;
  std::optional<bool> dictionary_ordered;
  for (std::size_t i = 2; i < pieces.size(); ++i) {
    const FieldTextPiece& argument = pieces[i];
    const std::size_t at = argument.offset;
    VORTHAL_ASSIGN_OR_RETURN(const FieldTextKeyValue pair,
                             FieldText::key_value(argument.text, '=', at));
    const std::string_view key = pair.key.text;
    const std::string_view value = pair.value.text;
    if (ascii_iequals(key, "nullable")) {
      if (nullable) return field_expression_error(at, "duplicate nullable argument");
      VORTHAL_ASSIGN_OR_RETURN(nullable, FieldText::parse_bool(value, at));
    } else if (ascii_iequals(key, "metadata")) {
      if (metadata) return field_expression_error(at, "duplicate metadata argument");
      VORTHAL_ASSIGN_OR_RETURN(metadata, FieldText::parse_metadata(value, at));
    } else if (ascii_iequals(key, "dictionary_id") || ascii_iequals(key, "dict_id")) {
      if (dictionary_id) return field_expression_error(at, "duplicate dictionary id argument");
      dictionary_id = parse_decimal_i64(trim_unicode_white_space(value));
      if (!dictionary_id) return field_expression_error(at, "expected a signed 64-bit integer");
    } else if (ascii_iequals(key, "dictionary_is_ordered") || ascii_iequals(key, "dict_is_ordered")) {
      if (dictionary_ordered) {
        return field_expression_error(at, "duplicate dictionary ordering argument");
      }
      VORTHAL_ASSIGN_OR_RETURN(dictionary_ordered, FieldText::parse_bool(value, at));
    } else {
      return field_expression_error(at, "unknown field argument " + quoted(key));
    }
  }

  return FieldText::checked_field(std::move(name), std::move(datatype), nullable.value_or(true),
                                  std::move(metadata).value_or(FieldMetadata()),
                                  dictionary_id.value_or(0), dictionary_ordered.value_or(false));
}

// The name-and-datatype form: name ":" datatype or name, white space,
// datatype, then an optional nullability suffix.
Result<Field> read_name_and_datatype(std::string_view text, std::size_t base) {
  bool nullable = true;
  if (const auto before = FieldText::strip_suffix_words(text, {"not", "null"})) {
    text = *before;
    nullable = false;
  } else if (const auto before_nullable = FieldText::strip_suffix_words(text, {"nullable"})) {
    text = *before_nullable;
  } else if (const auto before_null = FieldText::strip_suffix_words(text, {"null"})) {
    text = *before_null;
  } else if (!text.empty() && text.back() == '!') {
    text = trim_unicode_white_space(text.substr(0, text.size() - 1));
    nullable = false;
  } else if (!text.empty() && text.back() == '?') {
    text = trim_unicode_white_space(text.substr(0, text.size() - 1));
  }
  // The suffix is cut from the end only, so `text` still starts at base.

  std::string name;
  std::string_view datatype_text;
  std::size_t datatype_at = base;
  const char first = text.empty() ? '\0' : text.front();
  if (first == '"' || first == '\'' || first == '`' || first == '[') {
    const char close = first == '[' ? ']' : first;
    std::size_t i = 1;
    while (i < text.size()) {
      const char c = text[i];
      if (c == close) {
        if (i + 1 < text.size() && text[i + 1] == close) {
          i += 2;
          continue;
        }
        break;
      }
      i += c == '\\' && first != '[' ? 2 : 1;
    }
    if (i >= text.size()) return field_expression_error(base, "unterminated field name");
    std::size_t after = i + 1;
    const bool colon = after < text.size() && text[after] == ':';
    const std::string_view tail = text.substr(after);
    const std::string_view tail_trimmed = trim_unicode_white_space(tail);
    const bool space = !tail.empty() && tail_trimmed.data() != tail.data();
    if (!colon && !space) {
      return field_expression_error(base + after, "expected `:` or whitespace after field name");
    }
    // White space, an optional ":" and more white space.
    std::string_view rest = tail_trimmed;
    if (!rest.empty() && rest.front() == ':') rest = trim_unicode_white_space(rest.substr(1));
    VORTHAL_ASSIGN_OR_RETURN(name, FieldText::unquote(text.substr(0, i + 1), base));
    datatype_text = rest;
    datatype_at = base + static_cast<std::size_t>(rest.data() - text.data());
  } else {
    VORTHAL_ASSIGN_OR_RETURN(const auto pieces, FieldText::split_top_level(text, ':', base));
    FieldTextPiece name_piece{};
    if (pieces.size() >= 3) {
      return field_expression_error(pieces[2].raw_offset, "unexpected top-level colon");
    }
    if (pieces.size() == 2) {
      name_piece = pieces[0];
      datatype_text = pieces[1].text;
      datatype_at = pieces[1].offset;
    } else {
      VORTHAL_ASSIGN_OR_RETURN(const auto space, FieldText::first_top_level_space(text, base));
      if (!space) {
        return field_expression_error(base, "expected `name: datatype` or `name datatype`");
      }
      name_piece = FieldTextPiece{trim_unicode_white_space(text.substr(0, *space)), base, base};
      const std::string_view rest = text.substr(*space);
      datatype_text = trim_unicode_white_space(rest);
      datatype_at = base + *space + static_cast<std::size_t>(datatype_text.data() - rest.data());
    }
    if (name_piece.text.empty()) {
      return field_expression_error(name_piece.offset, "field name must not be empty");
    }
    VORTHAL_ASSIGN_OR_RETURN(name, FieldText::unquote(name_piece.text, name_piece.offset));
  }
  if (datatype_text.empty()) return field_expression_error(datatype_at, "missing field datatype");
  VORTHAL_ASSIGN_OR_RETURN(DataType datatype, FieldText::parse_datatype(datatype_text, datatype_at));
  Field field(std::move(name), std::move(datatype), nullable);
  VORTHAL_TRY(field.validate());
  return field;
}

}  // namespace

Result<Field> Field::from_text(std::string_view text) {
  VORTHAL_ASSIGN_OR_RETURN(const UnwrappedFieldText unwrapped, FieldText::unwrap(text));
  const std::string_view raw = unwrapped.text();
  const std::string_view trimmed = trim_unicode_white_space(raw);
  const std::size_t base =
      unwrapped.offset() + static_cast<std::size_t>(trimmed.data() - raw.data());
  if (trimmed.empty()) return field_expression_error(base, "expected a field expression");

  if (starts_with_field_word(trimmed)) {
    const std::string_view rest = trimmed.substr(5);
    const std::string_view after = trim_unicode_white_space(rest);
    if (!after.empty() && after.front() == '(') return read_field_form(rest, base + 5);
    if (!after.empty() && after.front() == '{') {
      VORTHAL_ASSIGN_OR_RETURN(const FieldTextPiece inner,
                               FieldText::delimited(rest, '{', '}', base + 5));
      return FieldText::arrow_field_object(inner.text, inner.offset);
    }
  }
  return read_name_and_datatype(trimmed, base);
}

}  // namespace vorthal
