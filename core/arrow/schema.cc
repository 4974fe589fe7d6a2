#include "core/arrow/schema.h"

#include <arrow/type.h>
#include <arrow/util/key_value_metadata.h>

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/arrow/dictionary_ids.h"
#include "core/arrow/import.h"
#include "core/arrow/projection.h"
#include "core/datatype/datatype.h"
#include "core/datatype/nesting_limit.h"
#include "core/metadata/metadata_key.h"
#include "core/quoted.h"

namespace vorthal {
namespace {

using Tag = DataTypeTag;

// --- sidecar -----------------------------------------------------------------------

Error sidecar_error(std::string reason) {
  return Error::invalid_metadata_value(IPC_DICTIONARY_IDS_KEY, std::move(reason));
}

bool is_decimal_digit_char(char c) { return c >= '0' && c <= '9'; }

// A component of a positional path: decimal digits (one leading '+'
// tolerated here, refused as not canonical afterwards).
Result<std::uint64_t> parse_path_component(std::string_view component, std::string_view path) {
  std::string_view digits = component;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::uint64_t value = 0;
  const bool all_digits =
      !digits.empty() && std::all_of(digits.begin(), digits.end(), is_decimal_digit_char);
  if (!all_digits ||
      std::from_chars(digits.data(), digits.data() + digits.size(), value).ec != std::errc()) {
    return sidecar_error("expected an unsigned positional path, got " + quoted(path));
  }
  if (std::to_string(value) != component) {
    return sidecar_error("expected a canonical unsigned positional path, got " + quoted(path));
  }
  return value;
}

Result<std::int64_t> parse_dictionary_id(std::string_view text, std::string_view path) {
  std::string_view number = text;
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (number.empty() || ec != std::errc() || end != number.data() + number.size() ||
      (number.front() == '-' && text.front() == '+')) {
    return sidecar_error("expected a signed 64-bit dictionary ID, got " + quoted(text) +
                         " at path " + std::string(path));
  }
  if (value == 0 || std::to_string(value) != text) {
    return sidecar_error("expected a canonical non-zero dictionary ID, got " + quoted(text) +
                         " at path " + std::string(path));
  }
  return value;
}

Error not_a_dictionary_error(const PositionalPath& path, const Field& child) {
  return sidecar_error("positional path " + render_positional_path(path) + " names a " +
                       std::string(child.datatype().name()) + " field, not a dictionary field");
}

// A field with another datatype, keeping name, nullability, metadata and
// dictionary options.
Field with_datatype(const Field& field, DataType type) {
  Field rebuilt = Field::from_parts(field.name(), std::move(type), field.nullable(),
                                    field.metadata());
  if (rebuilt.datatype().tag() == Tag::Dictionary) {
    (void)rebuilt.set_dictionary_options(field.dictionary_id(), field.dictionary_ordered());
  }
  return rebuilt;
}

// The datatype rebuilt over new child fields (in positional order).
Result<DataType> with_children(const DataType& type, std::vector<Field> children) {
  switch (type.tag()) {
    case Tag::Struct:
      return DataType::struct_unchecked(std::move(children));
    case Tag::Union: {
      std::vector<UnionMember> members;
      members.reserve(children.size());
      const auto old = type.members();
      for (std::size_t i = 0; i < children.size(); ++i) {
        members.push_back(UnionMember{old[i].type_id, std::move(children[i])});
      }
      return DataType::new_union_unvalidated(std::move(members), type.union_mode());
    }
    case Tag::Serie:
    case Tag::SerieView:
    case Tag::LargeSerie:
    case Tag::LargeSerieView:
      return DataType::serie_layout(type.tag(), std::move(children[0]));
    case Tag::FixedSizeSerie:
      return DataType::serie_layout(type.tag(), std::move(children[0]), type.length());
    case Tag::Map:
    case Tag::SortedMap:
      return DataType::new_map(std::move(children[0]), type.tag() == Tag::SortedMap);
    case Tag::RunEndEncoded:
      return DataType::run_end_encoded_unchecked(std::move(children[0]), std::move(children[1]));
    default:
      return type;
  }
}


}  // namespace

Result<void> validate_nested(const Field& field) {
  VORTHAL_TRY(check_nesting_limit(field.datatype(), "Field"));
  return field.validate();
}

// --- sidecar -------------------------------------------------------------------------------

std::string render_positional_path(std::span<const std::uint64_t> path) {
  std::string text;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (i > 0) text += '.';
    text += std::to_string(path[i]);
  }
  return text;
}

Result<DictionaryIds> parse_dictionary_ids(std::string_view value) {
  if (!value.starts_with("v1;")) {
    return sidecar_error("expected canonical v1 dictionary-ID entries such as v1;0=42;1.0=-7");
  }
  if (value.size() == 3) {
    return sidecar_error("expected at least one non-zero dictionary-ID entry after v1;");
  }
  DictionaryIds ids;
  const PositionalPath* previous = nullptr;
  std::string_view rest = value.substr(3);
  while (true) {
    const std::size_t separator = rest.find(';');
    const std::string_view entry = rest.substr(0, separator);
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
      return sidecar_error("expected one path=id entry, got " + quoted(entry));
    }
    const std::string_view path_text = entry.substr(0, equals);
    const std::string_view id_text = entry.substr(equals + 1);
    if (path_text.empty() || id_text.empty() || id_text.find('=') != std::string_view::npos) {
      return sidecar_error("expected one non-empty path=id entry, got " + quoted(entry));
    }
    PositionalPath path;
    std::string_view components = path_text;
    while (true) {
      const std::size_t dot = components.find('.');
      VORTHAL_ASSIGN_OR_RETURN(const std::uint64_t component,
                               parse_path_component(components.substr(0, dot), path_text));
      path.push_back(component);
      if (dot == std::string_view::npos) break;
      components.remove_prefix(dot + 1);
    }
    VORTHAL_ASSIGN_OR_RETURN(const std::int64_t id, parse_dictionary_id(id_text, path_text));
    if (previous != nullptr && !(*previous < path)) {
      return sidecar_error("expected strictly increasing unique positional paths, got " +
                           quoted(path_text) + " after " +
                           quoted(render_positional_path(*previous)));
    }
    const auto placed = ids.emplace_hint(ids.end(), std::move(path), id);
    previous = &placed->first;
    if (separator == std::string_view::npos) break;
    rest.remove_prefix(separator + 1);
  }
  return ids;
}

std::string render_dictionary_ids(const DictionaryIds& ids) {
  std::string text = "v1";
  for (const auto& [path, id] : ids) {
    text += ';';
    text += render_positional_path(path);
    text += '=';
    text += std::to_string(id);
  }
  return text;
}

void collect_dictionary_ids(const DataType& datatype, PositionalPath& path, DictionaryIds& ids) {
  const DataType* type = &datatype;
  while (type->tag() == Tag::Dictionary) type = &type->dictionary_value();
  const std::vector<const Field*> children = type->child_fields();
  for (std::size_t i = 0; i < children.size(); ++i) {
    const Field& child = *children[i];
    path.push_back(i);
    if (child.datatype().tag() == Tag::Dictionary && child.dictionary_id() != 0) {
      ids.emplace(path, child.dictionary_id());
    }
    collect_dictionary_ids(child.datatype(), path, ids);
    path.pop_back();
  }
}

Result<std::optional<DataType>> apply_dictionary_ids(const DataType& type, PositionalPath& path,
                                                     DictionaryIds& ids) {
  if (ids.empty()) return std::optional<DataType>();
  if (type.tag() == Tag::Dictionary) {
    VORTHAL_ASSIGN_OR_RETURN(auto value, apply_dictionary_ids(type.dictionary_value(), path, ids));
    if (!value) return std::optional<DataType>();
    VORTHAL_ASSIGN_OR_RETURN(DataType rebuilt,
                             DataType::dictionary(type.dictionary_key(), std::move(*value)));
    return std::optional<DataType>(std::move(rebuilt));
  }
  const std::vector<const Field*> children = type.child_fields();
  std::vector<Field> rebuilt_children;  // filled on the first change
  for (std::size_t i = 0; i < children.size() && !ids.empty(); ++i) {
    const Field& original = *children[i];
    std::optional<Field> changed;
    path.push_back(i);
    if (auto found = ids.find(path); found != ids.end()) {
      const std::int64_t id = found->second;
      ids.erase(found);
      if (original.datatype().tag() != Tag::Dictionary) {
        return not_a_dictionary_error(path, original);
      }
      if (original.dictionary_id() != 0 && original.dictionary_id() != id) {
        return sidecar_error("positional path " + render_positional_path(path) +
                             " carries dictionary ID " + std::to_string(original.dictionary_id()) +
                             " in Arrow but " + std::to_string(id) + " in the sidecar");
      }
      changed = original;
      (void)changed->set_dictionary_options(id, original.dictionary_ordered());
    }
    VORTHAL_ASSIGN_OR_RETURN(auto below, apply_dictionary_ids(original.datatype(), path, ids));
    path.pop_back();
    if (below) changed = with_datatype(changed ? *changed : original, std::move(*below));
    if (changed && rebuilt_children.empty()) {
      rebuilt_children.reserve(children.size());
      for (std::size_t j = 0; j < children.size(); ++j) rebuilt_children.push_back(*children[j]);
    }
    if (changed) rebuilt_children[i] = std::move(*changed);
  }
  if (rebuilt_children.empty()) return std::optional<DataType>();
  VORTHAL_ASSIGN_OR_RETURN(DataType rebuilt, with_children(type, std::move(rebuilt_children)));
  return std::optional<DataType>(std::move(rebuilt));
}

// --- schemas --------------------------------------------------------------------------------

Result<Field> from_arrow_schema(std::string name, const arrow::Schema& schema) {
  std::optional<DictionaryIds> ids;
  std::vector<std::pair<std::string, std::string>> entries;
  if (const auto& metadata = schema.metadata()) {
    entries.reserve(static_cast<std::size_t>(metadata->size()));
    for (std::int64_t i = 0; i < metadata->size(); ++i) {
      // The sidecar in any spelling that root metadata would store under
      // its key, so that none stays on the root as a caller-set entry.
      if (!metadata_key_spells(metadata->key(i), IPC_DICTIONARY_IDS_KEY)) {
        entries.emplace_back(metadata->key(i), metadata->value(i));
        continue;
      }
      if (ids) return Error::duplicate_metadata_key(IPC_DICTIONARY_IDS_KEY);
      VORTHAL_ASSIGN_OR_RETURN(ids, parse_dictionary_ids(metadata->value(i)));
    }
  }
  std::vector<Field> columns;
  columns.reserve(static_cast<std::size_t>(schema.num_fields()));
  for (int i = 0; i < schema.num_fields(); ++i) {
    const std::shared_ptr<arrow::Field>& arrow_column = schema.field(i);
    VORTHAL_TRY(check_field_name(arrow_column->name(), static_cast<std::size_t>(i), "ArrowImport"));
    // The root is the first level: its columns are one below it.
    VORTHAL_ASSIGN_OR_RETURN(Field column, field_from_arrow(arrow_column, 1));
    columns.push_back(std::move(column));
  }
  VORTHAL_ASSIGN_OR_RETURN(DataType datatype, DataType::struct_of(std::move(columns)));
  VORTHAL_ASSIGN_OR_RETURN(FieldMetadata metadata,
                           FieldMetadata::from_text_pairs(std::move(entries)));
  Field root = Field::from_parts(std::move(name), std::move(datatype), false, std::move(metadata));
  VORTHAL_TRY(root.validate());
  if (ids && !ids->empty()) {
    PositionalPath path;
    VORTHAL_ASSIGN_OR_RETURN(auto applied, apply_dictionary_ids(root.datatype(), path, *ids));
    if (!ids->empty()) {
      return sidecar_error("positional path " + render_positional_path(ids->begin()->first) +
                           " does not name an existing dictionary field");
    }
    if (applied) root = with_datatype(root, std::move(*applied));
  }
  VORTHAL_TRY(check_tabular_root(root));
  return root;
}

Result<std::shared_ptr<arrow::Schema>, ArrowRecordError> to_arrow_schema(const Field& root) {
  VORTHAL_TRY(validate_nested(root));
  if (root.nullable()) {
    return ArrowRecordError::incompatible_schema("tabular root Struct Field must be non-nullable");
  }
  if (root.datatype().tag() != Tag::Struct) {
    return ArrowRecordError::incompatible_schema("tabular field " + quoted(root.name()) +
                                                 " must have a Struct datatype");
  }
  arrow::FieldVector fields;
  fields.reserve(root.datatype().children().size());
  for (const Field& column : root.datatype().children()) {
    VORTHAL_ASSIGN_OR_RETURN(auto projection, arrow_field(column));
    fields.push_back(std::const_pointer_cast<arrow::Field>(std::move(projection)));
  }
  std::shared_ptr<arrow::KeyValueMetadata> metadata;
  if (!root.metadata().empty()) metadata = to_arrow_metadata(root.metadata());
  return arrow::schema(std::move(fields), std::move(metadata));
}

Result<std::shared_ptr<arrow::Schema>, ArrowRecordError> into_arrow_schema(const Field& root) {
  VORTHAL_ASSIGN_OR_RETURN(std::shared_ptr<arrow::Schema> schema, to_arrow_schema(root));
  if (root.metadata().get(IPC_DICTIONARY_IDS_KEY)) {
    return ArrowRecordError(Error::invalid_metadata_value(
        IPC_DICTIONARY_IDS_KEY,
        "this key is transport-owned; remove the caller-set root metadata entry"));
  }
  DictionaryIds ids;
  PositionalPath path;
  collect_dictionary_ids(root.datatype(), path, ids);
  if (ids.empty()) return schema;
  auto metadata = schema->metadata() ? schema->metadata()->Copy()
                                     : std::make_shared<arrow::KeyValueMetadata>();
  metadata->Append(std::string(IPC_DICTIONARY_IDS_KEY), render_dictionary_ids(ids));
  return schema->WithMetadata(std::move(metadata));
}

}  // namespace vorthal
