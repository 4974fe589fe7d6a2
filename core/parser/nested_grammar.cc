// The nested forms of the datatype grammar: serie layouts, fixed-size serie,
// struct, union and variant, run-end encoded, dictionary and map.
#include <cstdint>
#include <string>
#include <vector>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/error.h"
#include "core/parser/datatype_parser.h"
#include "core/string/fold.h"

namespace vorthal {

Result<DataType> DataTypeParser::parse_serie_item(DataTypeTag kind, int depth) {
  const std::optional<char> closer = open_bracket();
  if (!closer) return error_at_current("expected a serie item in (), [], {}, or <>");
  VORTHAL_ASSIGN_OR_RETURN(Field item, parse_member_field("item", true, depth));
  VORTHAL_TRY(expect(*closer));
  return DataType::serie_layout(kind, std::move(item));
}

Result<DataType> DataTypeParser::parse_fixed_size_serie(int depth) {
  const std::optional<char> closer = open_bracket();
  if (!closer) return error_at_current("expected fixed-size-serie parameters");
  VORTHAL_ASSIGN_OR_RETURN(Field item, parse_member_field("item", true, depth));
  if (!accept_separator()) return error_at_current("expected a serie length after the item");
  accept_key("length");
  const std::size_t length_at = error_position();
  VORTHAL_ASSIGN_OR_RETURN(const std::int64_t length, parse_integer_parameter("serie length"));
  if (length < INT32_MIN || length > INT32_MAX) {
    return error_at(length_at, "serie length must fit in a signed 32-bit integer");
  }
  VORTHAL_TRY(expect(*closer));
  return DataType::fixed_size_serie(std::move(item), static_cast<std::int32_t>(length));
}

Result<DataType> DataTypeParser::parse_struct_fields(int depth) {
  const std::optional<char> outer_closer = open_bracket();
  if (!outer_closer) return error_at_current("expected struct fields");
  const bool bracketed = accept('[');
  const char list_closer = bracketed ? ']' : *outer_closer;
  std::vector<Field> fields;
  while (!peek_is(list_closer)) {
    VORTHAL_ASSIGN_OR_RETURN(Field field, parse_named_field(depth));
    fields.push_back(std::move(field));
    if (peek_is(list_closer)) break;
    if (!accept_separator()) return error_at_current("expected ',' between struct fields");
  }
  VORTHAL_TRY(expect(list_closer));
  if (bracketed) VORTHAL_TRY(expect(*outer_closer));
  return DataType::struct_of(std::move(fields));
}

Result<UnionMode> DataTypeParser::parse_union_mode() {
  VORTHAL_ASSIGN_OR_RETURN(const std::string mode, parse_text_parameter("union mode"));
  const std::string folded = fold_logical_name(mode);
  if (folded == "sparse") return UnionMode::Sparse;
  if (folded == "dense") return UnionMode::Dense;
  return error_at_current("union mode must be dense or sparse");
}

Result<DataType> DataTypeParser::parse_union_members(std::string_view keyword, int depth) {
  const std::optional<char> outer_closer = open_bracket();
  if (!outer_closer) return error_at_current("expected union or variant members");
  const bool variant = keyword == "variant";
  UnionMode mode = keyword == "denseunion" || variant ? UnionMode::Dense : UnionMode::Sparse;

  // Reads a mode that must be dense for a variant.
  const auto read_mode = [&]() -> Result<void> {
    const std::size_t mode_at = error_position();
    VORTHAL_ASSIGN_OR_RETURN(mode, parse_union_mode());
    if (variant && mode == UnionMode::Sparse) {
      return error_at(mode_at, "variant layout must be dense");
    }
    return {};
  };

  // A leading mode: the bare word dense or sparse before the closer or a
  // separator.
  if (peek_word("dense") || peek_word("sparse")) {
    const DataTypeToken* after = peek(1);
    if (after != nullptr && (after->is_punctuation(*outer_closer) || after->is_punctuation(',') ||
                             after->is_punctuation(';'))) {
      VORTHAL_TRY(read_mode());
      if (!peek_is(*outer_closer) && !accept_separator()) {
        return error_at_current("expected ',' after union mode");
      }
    }
  }

  const bool bracketed = accept('[');
  const char list_closer = bracketed ? ']' : *outer_closer;
  std::vector<UnionMember> members;
  std::vector<Field> variant_members;
  int next_id = 0;
  while (!peek_is(list_closer)) {
    const bool parenthesised = accept('(');
    int type_id = next_id;
    if (const DataTypeToken* token = peek(); token != nullptr && token->is_integer()) {
      if (token->integer < -128 || token->integer > 127) {
        return error_at(*token, "union type id must fit in i8");
      }
      if (variant && token->integer != next_id) {
        return error_at(*token, "variant type ids must be sequential from zero");
      }
      type_id = static_cast<int>(token->integer);
      ++position_;
      if (!accept('=') && !accept(':') && !accept(',')) {
        return error_at_current("expected '=', ':', or ',' after union type id");
      }
    } else if (next_id > 127) {
      return error_at_current(variant ? "a variant cannot contain more than 128 members"
                                      : "a union cannot contain more than 128 members");
    }
    VORTHAL_ASSIGN_OR_RETURN(Field field,
                             parse_member_field("member_" + std::to_string(type_id), true, depth));
    if (parenthesised) VORTHAL_TRY(expect(')'));
    if (variant) {
      variant_members.push_back(std::move(field));
    } else {
      members.push_back(UnionMember{static_cast<std::int8_t>(type_id), std::move(field)});
    }
    next_id = type_id + 1;
    if (peek_is(list_closer)) break;
    if (!accept_separator()) return error_at_current("expected ',' between union members");
  }
  VORTHAL_TRY(expect(list_closer));
  if (bracketed) {
    if (accept_separator()) VORTHAL_TRY(read_mode());
    VORTHAL_TRY(expect(*outer_closer));
  }
  if (variant) return UnionType::from_variant_members(std::move(variant_members));
  return DataType::new_union(std::move(members), mode);
}

Result<DataType> DataTypeParser::parse_run_end_fields(int depth) {
  const std::optional<char> closer = open_bracket();
  if (!closer) return error_at_current("expected run-end and value fields");
  VORTHAL_ASSIGN_OR_RETURN(Field run_ends, parse_member_field("run_ends", false, depth));
  if (!accept_separator()) return error_at_current("expected encoded values field");
  VORTHAL_ASSIGN_OR_RETURN(Field values, parse_member_field("values", true, depth));
  VORTHAL_TRY(expect(*closer));
  return DataType::run_end_encoded(std::move(run_ends), std::move(values));
}

Result<DataType> DataTypeParser::parse_dictionary_types(int depth) {
  const std::optional<char> closer = open_bracket();
  if (!closer) return error_at_current("expected dictionary key and value types");
  accept_key("key");
  VORTHAL_ASSIGN_OR_RETURN(DataType key, parse_datatype(depth));
  if (!accept_separator()) return error_at_current("expected dictionary value type");
  accept_key("value");
  VORTHAL_ASSIGN_OR_RETURN(DataType value, parse_datatype(depth));
  VORTHAL_TRY(expect(*closer));
  return DataType::dictionary(std::move(key), std::move(value));
}

Result<DataType> DataTypeParser::parse_map_parameters(int depth) {
  const std::optional<char> closer = open_bracket();
  if (!closer) return error_at_current("expected map parameters");
  bool keys_sorted = false;
  if (peek_word("field")) {
    VORTHAL_ASSIGN_OR_RETURN(Field entries, parse_field_form(depth, "entries"));
    if (accept_separator()) {
      accept_key("keyssorted");
      VORTHAL_ASSIGN_OR_RETURN(keys_sorted, parse_boolean_parameter("keys_sorted"));
    }
    VORTHAL_TRY(expect(*closer));
    return DataType::new_map(std::move(entries), keys_sorted);
  }
  accept_key("key");
  VORTHAL_ASSIGN_OR_RETURN(DataType key, parse_datatype(depth));
  if (!accept_separator()) return error_at_current("expected map value type");
  accept_key("value");
  VORTHAL_ASSIGN_OR_RETURN(DataType value, parse_datatype(depth));
  if (accept_separator()) {
    accept_key("keyssorted");
    VORTHAL_ASSIGN_OR_RETURN(keys_sorted, parse_boolean_parameter("keys_sorted"));
  }
  VORTHAL_TRY(expect(*closer));
  return DataType::map_of(std::move(key), std::move(value), keys_sorted);
}

}  // namespace vorthal
