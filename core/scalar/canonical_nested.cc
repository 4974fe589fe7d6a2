#include "core/scalar/canonical_nested.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/panic.h"
#include "core/scalar/mapping.h"
#include "core/scalar/record_value_error.h"
#include "core/string/expected_got.h"
#include "core/value/value_path.h"

namespace vorthal {

namespace {

Error nested_refusal(std::string reason) { return Error::invalid_record("$", std::move(reason)); }

// A position as a path index; positions of values held in memory always fit.
std::int64_t nested_index(std::size_t position) {
  VORTHAL_CHECK(position <= static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max()),
                "allocated index fits i64");
  return static_cast<std::int64_t>(position);
}

// The type id of a union pair's first item: an integer of any width from
// -128 to 127.
std::optional<std::int8_t> nested_union_type_id(const Scalar& item) {
  const std::optional<Int128> number = item.to_i128();
  if (!number || *number < -128 || *number > 127) return std::nullopt;
  return static_cast<std::int8_t>(*number);
}

const UnionMember* nested_union_member(std::span<const UnionMember> members, std::int8_t type_id) {
  for (const UnionMember& member : members) {
    if (member.type_id == type_id) return &member;
  }
  return nullptr;
}

// The item at a position of a sequence: the stored scalar of a run, or the
// row of a column, read into `slot`.
const Scalar& nested_item(const Serie& serie, std::size_t position, Scalar& slot) {
  if (serie.is_run()) return serie.run_values()[position];
  slot = serie.column_part()->row(position);
  return slot;
}

// The items of a sequence restated one by one by restate(position, item),
// which answers a Result<CanonicalScalar>; the first error is answered. A run
// whose items all stay gives none (nothing was copied); once an item changes,
// the visited prefix is copied into new rows, which the rest then joins. A
// column's rows are always answered, as a run needs them.
template <class Restate>
Result<std::optional<std::vector<Scalar>>> nested_restate_items(const Serie& serie,
                                                                Restate&& restate) {
  const std::size_t count = serie.len();
  std::vector<Scalar> rows;
  if (serie.is_run()) {
    const std::span<const Scalar> items = serie.run_values();
    bool changed = false;
    for (std::size_t i = 0; i < count; ++i) {
      VORTHAL_ASSIGN_OR_RETURN(CanonicalScalar canonical, restate(i, items[i]));
      if (!changed) {
        if (!canonical.changed) continue;
        rows.reserve(count);
        rows.insert(rows.end(), items.begin(), items.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      }
      rows.push_back(std::move(canonical.value));
    }
    if (!changed) return std::optional<std::vector<Scalar>>();
    return std::optional<std::vector<Scalar>>(std::move(rows));
  }
  const SerieColumn* column = serie.column_part();
  rows.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Scalar row = column->row(i);
    VORTHAL_ASSIGN_OR_RETURN(CanonicalScalar canonical, restate(i, row));
    rows.push_back(std::move(canonical.value));
  }
  return std::optional<std::vector<Scalar>>(std::move(rows));
}

// A "serie" holding a run of the rows (the shared empty run for none).
Scalar nested_run(std::vector<Scalar> rows) {
  return Scalar::sequence(ScalarTag::Serie, Serie::run(std::move(rows)));
}

// Whether a column can be kept as it is under the element field: it declares
// the element's datatype, and holds no null unless the element is nullable.
bool nested_column_fits(const Serie& serie, const Field& element) {
  const Field* declared = serie.declared_field();
  return declared != nullptr && declared->datatype().same_as(element.datatype()) &&
         (element.nullable() || serie.null_count() == 0);
}

// The number of children a root field's datatype has, as the row messages
// count them.
std::size_t nested_root_child_count(const DataType& type) {
  switch (type.tag()) {
    case DataTypeTag::Struct:
      return type.children().size();
    case DataTypeTag::Union:
      return type.members().size();
    case DataTypeTag::Serie:
    case DataTypeTag::SerieView:
    case DataTypeTag::FixedSizeSerie:
    case DataTypeTag::LargeSerie:
    case DataTypeTag::LargeSerieView:
    case DataTypeTag::Map:
    case DataTypeTag::SortedMap:
      return 1;
    case DataTypeTag::RunEndEncoded:
      return 2;
    default:
      return 0;
  }
}

std::span<const Field> nested_struct_fields(const Field& root) {
  if (root.datatype().tag() != DataTypeTag::Struct) return {};
  return root.datatype().children();
}

Error nested_struct_failure() {
  return nested_refusal("validated struct value could not be canonicalized");
}

// The canonical values of a record's fields, in declaration order.
Result<Scalar> nested_record_row(std::span<const Field> fields, const Scalar& record) {
  std::vector<Scalar> values;
  values.reserve(fields.size());
  for (std::size_t j = 0; j < fields.size(); ++j) {
    VORTHAL_ASSIGN_OR_RETURN(Scalar value, record_field_value(record, fields[j], j));
    values.push_back(std::move(value));
  }
  return nested_run(std::move(values));
}

// The text of a row count mismatch under a root of n children.
std::string nested_count_message(std::size_t fields, std::size_t items) {
  std::string message = "expected " + std::to_string(fields) + " values for ";
  message += std::to_string(fields) + " fields, got " + std::to_string(items);
  return message;
}

}  // namespace

// ---------------------------------------------------------------------------
// The check walk

std::optional<Rejection> check_sequence_items(const Field& element, const Scalar& value,
                                              bool fixed_size, std::uint64_t count,
                                              std::string_view name, std::uint64_t depth) {
  if (!is_sequence_tag(value.tag())) {
    return Rejection::at_root(expected_got(name, value.kind_name()));
  }
  const Serie& serie = value.serie();
  const std::size_t items = serie.len();
  if (fixed_size && items != count) {
    std::string message(name);
    message += " requires " + std::to_string(count) + " items, got " + std::to_string(items);
    return Rejection::at_root(std::move(message));
  }
  if (nested_column_fits(serie, element)) return std::nullopt;
  Scalar slot;
  for (std::size_t i = 0; i < items; ++i) {
    std::optional<Rejection> rejection =
        check_field_value(element, nested_item(serie, i, slot), depth);
    if (rejection) {
      return std::move(*rejection)
          .under(ValueSegment::name(element.name()))
          .under(ValueSegment::index(nested_index(i)));
    }
  }
  return std::nullopt;
}

std::optional<Rejection> check_union_value(std::span<const UnionMember> members,
                                           const Scalar& value, std::uint64_t depth) {
  if (!is_sequence_tag(value.tag())) {
    return Rejection::at_root(expected_got("union [type_id, payload] sequence", value.kind_name()));
  }
  const Serie& pair = value.serie();
  if (pair.len() != 2) {
    return Rejection::at_root("union value must contain exactly [type_id, payload]");
  }
  Scalar slot;
  const std::optional<std::int8_t> type_id = nested_union_type_id(nested_item(pair, 0, slot));
  if (!type_id) return Rejection::at_root("union type_id must fit in signed int8");
  const UnionMember* member = nested_union_member(members, *type_id);
  if (member == nullptr) {
    return Rejection::at_root("unknown union type id " + std::to_string(*type_id));
  }
  std::optional<Rejection> rejection =
      check_field_value(member->field, nested_item(pair, 1, slot), depth);
  if (!rejection) return std::nullopt;
  return std::move(*rejection)
      .under(ValueSegment::name(member->field.name()))
      .under(ValueSegment::index(*type_id))
      .under(ValueSegment::name("union"));
}

std::optional<Rejection> check_map_value(bool sorted, const Field& entries, const Scalar& value,
                                         std::uint64_t depth) {
  if (!is_mapping_tag(value.tag())) {
    return Rejection::at_root(expected_got("map entries", value.kind_name()));
  }
  const DataType& entry_type = entries.datatype();
  if (entry_type.tag() != DataTypeTag::Struct || entry_type.children().size() != 2) {
    return Rejection::at_root("map entries must declare exactly a key and a value field");
  }
  const Field& key_field = entry_type.children()[0];
  const Field& value_field = entry_type.children()[1];
  const MappingEntries& list = value.mapping_entries();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (std::optional<Rejection> rejection = check_field_value(key_field, list[i].first, depth)) {
      return std::move(*rejection)
          .under(ValueSegment::name(key_field.name()))
          .under(ValueSegment::name("key"))
          .under(ValueSegment::index(nested_index(i)));
    }
    if (std::optional<Rejection> rejection =
            check_field_value(value_field, list[i].second, depth)) {
      return std::move(*rejection)
          .under(ValueSegment::name(value_field.name()))
          .under(ValueSegment::name("value"))
          .under(ValueSegment::index(nested_index(i)));
    }
  }
  if (const std::optional<MapKeyFault> fault = check_map_keys(list, sorted)) {
    return Rejection::at_root(std::string(fault->message))
        .under(ValueSegment::name("key"))
        .under(ValueSegment::index(nested_index(fault->index)));
  }
  return std::nullopt;
}

std::optional<Rejection> check_struct_value(std::span<const Field> fields, const Scalar& value,
                                            std::uint64_t depth) {
  if (value.tag() == ScalarTag::Struct) return check_record_fields(fields, value, depth);
  if (!is_sequence_tag(value.tag())) {
    return Rejection::at_root(expected_got("struct sequence", value.kind_name()));
  }
  const Serie& serie = value.serie();
  if (serie.len() != fields.size()) {
    return Rejection::at_root("struct requires " + std::to_string(fields.size()) +
                              " fields, got " + std::to_string(serie.len()) + " values");
  }
  Scalar slot;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    std::optional<Rejection> rejection =
        check_named_field_value(fields[k], nested_item(serie, k, slot), depth);
    if (rejection) return rejection;
  }
  return std::nullopt;
}

Rejection rejection_from_error(Error error) {
  if (const auto* record = error.fields_if<ErrorKind::InvalidRecord>()) {
    return Rejection::at_root(record->reason);
  }
  return Rejection::at_root(error.message());
}

// ---------------------------------------------------------------------------
// The canonical walk

Result<CanonicalScalar> canonicalize_serie_value(const DataType& type, const Scalar& value) {
  if (!is_sequence_tag(value.tag())) {
    return nested_refusal("validated sequence could not be canonicalized");
  }
  const Field& element = type.item();
  const Serie& serie = value.serie();
  CanonicalScalar result{value, false};
  if (!nested_column_fits(serie, element)) {
    VORTHAL_ASSIGN_OR_RETURN(
        std::optional<std::vector<Scalar>> rows,
        nested_restate_items(serie, [&](std::size_t i, const Scalar& item) {
          return canonicalize_element(element, i, item);
        }));
    if (rows) result = CanonicalScalar{nested_run(std::move(*rows)), true};
  }
  retag_collection(type.tag(), value.tag(), result);
  return result;
}

Result<CanonicalScalar> canonicalize_union_value(std::span<const UnionMember> members,
                                                 const Scalar& value) {
  if (!is_sequence_tag(value.tag()) || value.serie().len() != 2) {
    return nested_refusal("validated union could not be canonicalized");
  }
  const Serie& pair = value.serie();
  Scalar type_slot;
  const Scalar& type_item = nested_item(pair, 0, type_slot);
  const std::optional<std::int8_t> type_id = nested_union_type_id(type_item);
  if (!type_id) return nested_refusal("validated union type id could not be canonicalized");
  const UnionMember* member = nested_union_member(members, *type_id);
  if (member == nullptr) return nested_refusal("validated union branch could not be canonicalized");
  Scalar payload_slot;
  const Scalar& payload = nested_item(pair, 1, payload_slot);
  CanonicalScalar canonical{payload, false};
  if (!payload.is_null()) {
    Result<CanonicalScalar> restated = canonicalize_scalar(member->field.datatype(), payload);
    if (!restated.ok()) {
      Error inner = record_value_error(std::move(restated).error(),
                                       ValuePathSegment::name(member->field.name()));
      return record_value_error_pair(std::move(inner), ValuePathSegment::name("union"),
                                     ValuePathSegment::index(*type_id));
    }
    canonical = std::move(restated).value();
  }
  if (pair.is_run() && type_item.tag() == ScalarTag::I64 && !canonical.changed) {
    return CanonicalScalar{value, false};
  }
  return CanonicalScalar{Scalar::sequence_from_rows({Scalar::i64(*type_id), std::move(canonical.value)}),
                         true};
}

Result<CanonicalScalar> canonicalize_map_value(bool sorted, const Field& entries,
                                               const Scalar& value) {
  const DataType& entry_type = entries.datatype();
  if (!is_mapping_tag(value.tag()) || entry_type.tag() != DataTypeTag::Struct ||
      entry_type.children().size() != 2) {
    std::string reason = "validated ";
    reason += sorted ? "sorted_map" : "map";
    reason += " value could not be canonicalized";
    return nested_refusal(std::move(reason));
  }
  const DataType& key_type = entry_type.children()[0].datatype();
  const DataType& value_type = entry_type.children()[1].datatype();
  const MappingEntries& list = value.mapping_entries();
  // One side of an entry restated; a null stays null.
  const auto restate = [](const DataType& type, const Scalar& side, std::size_t i,
                          std::string_view name) -> Result<CanonicalScalar> {
    if (side.is_null()) return CanonicalScalar{side, false};
    Result<CanonicalScalar> canonical = canonicalize_scalar(type, side);
    if (!canonical.ok()) {
      return record_value_error_pair(std::move(canonical).error(),
                                     ValuePathSegment::index(nested_index(i)),
                                     ValuePathSegment::name(name));
    }
    return canonical;
  };
  MappingEntries rebuilt;
  bool changed = false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    VORTHAL_ASSIGN_OR_RETURN(CanonicalScalar key, restate(key_type, list[i].first, i, "key"));
    VORTHAL_ASSIGN_OR_RETURN(CanonicalScalar item, restate(value_type, list[i].second, i, "value"));
    if (!changed) {
      if (!key.changed && !item.changed) continue;
      rebuilt.reserve(list.size());
      rebuilt.insert(rebuilt.end(), list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
    }
    rebuilt.emplace_back(std::move(key.value), std::move(item.value));
  }
  if (!changed) return CanonicalScalar{value, false};
  VORTHAL_ASSIGN_OR_RETURN(Scalar mapping, Scalar::mapping_from_entries(std::move(rebuilt)));
  if (const std::optional<MapKeyFault> fault = check_map_keys(mapping.mapping_entries(), sorted)) {
    std::string path = "$";
    ValuePathSegment::index(nested_index(fault->index)).write_to(path);
    path += ".key";
    std::string reason(fault->message);
    reason += " after schema-directed physical normalization";
    return Error::invalid_record(std::move(path), std::move(reason));
  }
  return CanonicalScalar{std::move(mapping), true};
}

Result<CanonicalScalar> canonicalize_struct_value(std::span<const Field> fields,
                                                  const Scalar& value) {
  if (value.tag() == ScalarTag::Struct) {
    VORTHAL_ASSIGN_OR_RETURN(Scalar row, nested_record_row(fields, value));
    return CanonicalScalar{std::move(row), true};
  }
  if (!is_sequence_tag(value.tag())) return nested_struct_failure();
  const Serie& serie = value.serie();
  // The check refuses any other count; restating fewer or more items than
  // fields would make a malformed row.
  if (serie.len() != fields.size()) return nested_struct_failure();
  VORTHAL_ASSIGN_OR_RETURN(std::optional<std::vector<Scalar>> rows,
                           nested_restate_items(serie, [&](std::size_t i, const Scalar& item) {
                             return canonicalize_field_value(fields[i], item);
                           }));
  if (!rows) return CanonicalScalar{value, false};
  return CanonicalScalar{nested_run(std::move(*rows)), true};
}

Result<Scalar> record_field_value(const Scalar& row, const Field& field, std::size_t position) {
  Scalar slot;
  const Scalar* raw = nullptr;
  if (row.tag() == ScalarTag::Struct) {
    raw = record_field_named(row, field.name());
    if (raw == nullptr) {
      VORTHAL_ASSIGN_OR_RETURN(slot, default_for_field(field));
      raw = &slot;
    }
  } else {
    VORTHAL_CHECK(is_sequence_tag(row.tag()) && position < row.serie().len(),
                  "a positional row holds a value for every field");
    raw = &nested_item(row.serie(), position, slot);
  }
  if (raw->is_null()) return *raw;
  Result<CanonicalScalar> canonical = canonicalize_scalar(field.datatype(), *raw);
  if (!canonical.ok()) {
    return record_value_error(std::move(canonical).error(), ValuePathSegment::name(field.name()));
  }
  return std::move(canonical->value);
}

// ---------------------------------------------------------------------------
// Rows

Error row_rejection_error(std::string_view name, Rejection rejection) {
  return std::move(rejection).under(ValueSegment::name(name)).into_error();
}

Result<void> canonical_row_values(const Field& root, const Scalar& row) {
  const std::size_t children = nested_root_child_count(root.datatype());
  const std::span<const Field> fields = nested_struct_fields(root);
  if (row.tag() == ScalarTag::Struct) {
    if (std::optional<Rejection> rejection = check_record_fields(fields, row, 0)) {
      return row_rejection_error(root.name(), std::move(*rejection));
    }
    return {};
  }
  if (is_sequence_tag(row.tag())) {
    const Serie& serie = row.serie();
    const std::size_t items = serie.len();
    if (items != children) {
      return Error::invalid_record(root.name(), nested_count_message(children, items));
    }
    Scalar slot;
    for (std::size_t i = 0; i < fields.size() && i < items; ++i) {
      std::optional<Rejection> rejection =
          check_named_field_value(fields[i], nested_item(serie, i, slot), 0);
      if (rejection) return row_rejection_error(root.name(), std::move(*rejection));
    }
    return {};
  }
  std::string reason = "expected a record or " + std::to_string(children) + " ordered values, got ";
  reason += row.kind_name();
  return Error::invalid_record(root.name(), std::move(reason));
}

Result<Scalar> canonicalize_sequence(const Field& root, Scalar row) {
  const std::span<const Field> fields = nested_struct_fields(root);
  const auto under_root = [&](Error error) {
    return record_value_error(std::move(error), ValuePathSegment::name(root.name()));
  };
  if (row.tag() == ScalarTag::Struct) {
    Result<Scalar> canonical = nested_record_row(fields, row);
    if (!canonical.ok()) return under_root(std::move(canonical).error());
    return canonical;
  }
  if (is_sequence_tag(row.tag())) {
    const Serie& serie = row.serie();
    // The row check refuses any other count; restating fewer or more items
    // than fields would make a malformed row.
    if (serie.len() != fields.size()) {
      return Error::invalid_record(root.name(), nested_count_message(fields.size(), serie.len()));
    }
    Result<std::optional<std::vector<Scalar>>> rows =
        nested_restate_items(serie, [&](std::size_t j, const Scalar& item) {
          return canonicalize_field_value(fields[j], item);
        });
    if (!rows.ok()) return under_root(std::move(rows).error());
    if (!*rows) return row;
    return nested_run(std::move(**rows));
  }
  std::string path = "$";
  value_path_text(path, root.name());
  return Error::invalid_record(
      std::move(path), expected_got("an ordered sequence of column values", row.kind_name()));
}

// ---------------------------------------------------------------------------
// Conversion under fields

Result<Scalar> convert_value_under_field(const Field& field, const Scalar& value) {
  VORTHAL_ASSIGN_OR_RETURN(CanonicalScalar canonical, canonicalize_field_value(field, value));
  return std::move(canonical.value);
}

Result<MappingEntries> convert_map_entries(std::span<const MappingEntry> entries,
                                           const Field& key_field, const Field& value_field) {
  MappingEntries converted;
  converted.reserve(entries.size());
  for (const MappingEntry& entry : entries) {
    VORTHAL_ASSIGN_OR_RETURN(Scalar key, convert_value_under_field(key_field, entry.first));
    VORTHAL_ASSIGN_OR_RETURN(Scalar value, convert_value_under_field(value_field, entry.second));
    converted.emplace_back(std::move(key), std::move(value));
  }
  return converted;
}

// ---------------------------------------------------------------------------
// The checked canonical form of one value

Result<Scalar> DataType::canonical_value(Scalar value) const {
  if (value.is_null() && tag_ != DataTypeTag::Union && tag_ != DataTypeTag::RunEndEncoded &&
      tag_ != DataTypeTag::Variant) {
    return value;
  }
  Result<std::optional<Scalar>> coerced = coerce_to_declared(*this, value);
  if (!coerced.ok()) return Rejection::at_root(error_message_text(coerced.error())).into_error();
  if (*coerced) value = std::move(**coerced);
  if (std::optional<Rejection> rejection = check_value(*this, value, 0)) {
    return std::move(*rejection).into_error();
  }
  VORTHAL_ASSIGN_OR_RETURN(CanonicalScalar canonical, canonicalize_scalar(*this, value));
  if (canonical.changed) return std::move(canonical.value);
  return value;
}

}  // namespace vorthal
