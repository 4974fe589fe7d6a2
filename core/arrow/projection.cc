#include "core/arrow/projection.h"

#include <arrow/type.h>
#include <arrow/util/key_value_metadata.h>

#include <string>

#include "core/arrow/extension.h"
#include "core/arrow/status.h"
#include "core/datatype/nesting_limit.h"
#include "core/error.h"
#include "core/panic.h"
#include "core/temporal/timezone.h"

namespace vorthal {
namespace {

using Tag = DataTypeTag;
using ProjectedType = std::shared_ptr<arrow::DataType>;

constexpr std::uint32_t ARROW_MAX_FIXED_WIDTH = 2147483647;

Error date_unit_projection_error() {
  return Error::invalid_data_type("TimeUnit",
                                  "a date unit cannot project to arrow::TimeUnit::type");
}

Error interval_layout_projection_error() {
  return Error::invalid_data_type("TimeUnit",
                                  "an interval layout cannot project to arrow::TimeUnit::type");
}

// The Arrow time unit of a temporal resolution.
Result<arrow::TimeUnit::type> arrow_time_unit_of(TimeUnit unit) {
  switch (unit) {
    case TimeUnit::Second: return arrow::TimeUnit::SECOND;
    case TimeUnit::Millisecond: return arrow::TimeUnit::MILLI;
    case TimeUnit::Microsecond: return arrow::TimeUnit::MICRO;
    case TimeUnit::Nanosecond: return arrow::TimeUnit::NANO;
    case TimeUnit::Day: return date_unit_projection_error();
    case TimeUnit::YearMonth:
    case TimeUnit::DayTime:
    case TimeUnit::MonthDayNano:
      return interval_layout_projection_error();
  }
  return interval_layout_projection_error();
}

// Fixed and sized widths: never 0; a fixed width counts in Arrow's int32.
Result<void> check_projected_width(const DataType& type, bool fixed) {
  const StaticText kind = type.is_string() ? StaticText("string") : StaticText("bytes");
  const std::uint32_t width = type.width();
  if (width == 0) {
    return Error::invalid_data_type(kind, "expected a width of at least one byte, got 0");
  }
  if (fixed && width > ARROW_MAX_FIXED_WIDTH) {
    return Error::invalid_data_type(kind, "fixed width " + std::to_string(width) +
                                              " is outside the i32 range Arrow counts in");
  }
  return {};
}

Result<ProjectedType> fixed_size_binary_of(const DataType& type) {
  VORTHAL_TRY(check_projected_width(type, true));
  return arrow::fixed_size_binary(static_cast<std::int32_t>(type.width()));
}

Result<ProjectedType> decimal_to_arrow_type(const DataType& type) {
  VORTHAL_TRY(type.validate());
  const DecimalParams decimal = *type.as_decimal();
  switch (type.tag()) {
    case Tag::Decimal32:
      return arrow::decimal32(decimal.precision, decimal.scale);
    case Tag::Decimal64:
      return arrow::decimal64(decimal.precision, decimal.scale);
    case Tag::Decimal128:
      return arrow::decimal128(decimal.precision, decimal.scale);
    default:
      return arrow::decimal256(decimal.precision, decimal.scale);
  }
}

Result<ProjectedType> duration_to_arrow_type(const DataType& type) {
  const TimeUnit unit = type.unit();
  if (unit >= TimeUnit::YearMonth) {
    return Error::invalid_data_type(
        type.tag() == Tag::Duration32 ? StaticText("Duration32") : StaticText("Duration64"),
        "unit must be day, second, millisecond, microsecond, or nanosecond");
  }
  VORTHAL_ASSIGN_OR_RETURN(const arrow::TimeUnit::type arrow_unit, arrow_time_unit_of(unit));
  return arrow::duration(arrow_unit);
}

Result<ProjectedType> string_to_arrow_type(const DataType& type) {
  const int leaf = static_cast<int>(type.tag()) - static_cast<int>(Tag::Utf8String);
  const int shape = leaf % 6;
  const bool binary_storage = leaf >= 12;  // the windows-1252 family
  switch (shape) {
    case 0:
      return binary_storage ? arrow::binary() : arrow::utf8();
    case 1:
      return binary_storage ? arrow::large_binary() : arrow::large_utf8();
    case 2:
    case 3:
      return binary_storage ? arrow::binary_view() : arrow::utf8_view();
    case 4:
      return fixed_size_binary_of(type);
    default:
      VORTHAL_TRY(check_projected_width(type, false));
      return binary_storage ? arrow::binary() : arrow::utf8();
  }
}

// A field's projection without the nesting check, which the entry points
// ran over the whole tree already.
Result<std::shared_ptr<const arrow::Field>> compute_field_projection(const Field& field,
                                                                     bool check_nesting);

// The shared projection of a child field, filling the child's cell.
Result<std::shared_ptr<arrow::Field>> child_arrow_field(const Field& child) {
  std::shared_ptr<const arrow::Field> cached = child.projection().get();
  if (!cached) {
    VORTHAL_ASSIGN_OR_RETURN(auto computed, compute_field_projection(child, false));
    cached = child.projection().fill(std::move(computed));
  }
  // Arrow fields never change once built; Arrow's nested types take them
  // without const.
  return std::const_pointer_cast<arrow::Field>(std::move(cached));
}

Result<ProjectedType> project_datatype(const DataType& type, bool ordered_dictionary);

Result<ProjectedType> project_struct(std::span<const Field> children) {
  arrow::FieldVector fields;
  fields.reserve(children.size());
  for (const Field& child : children) {
    VORTHAL_ASSIGN_OR_RETURN(auto arrow_child, child_arrow_field(child));
    fields.push_back(std::move(arrow_child));
  }
  return arrow::struct_(std::move(fields));
}

Result<ProjectedType> project_union(std::span<const UnionMember> members, UnionMode mode) {
  arrow::FieldVector fields;
  std::vector<std::int8_t> type_codes;
  fields.reserve(members.size());
  type_codes.reserve(members.size());
  for (const UnionMember& member : members) {
    VORTHAL_ASSIGN_OR_RETURN(auto arrow_member, child_arrow_field(member.field));
    fields.push_back(std::move(arrow_member));
    type_codes.push_back(member.type_id);
  }
  if (mode == UnionMode::Sparse) {
    VORTHAL_ASSIGN_OR_RETURN_ARROW(
        ProjectedType type, arrow::SparseUnionType::Make(std::move(fields), std::move(type_codes)));
    return type;
  }
  VORTHAL_ASSIGN_OR_RETURN_ARROW(
      ProjectedType type, arrow::DenseUnionType::Make(std::move(fields), std::move(type_codes)));
  return type;
}

Result<ProjectedType> project_dictionary(const DataType& key, const DataType& value, bool ordered) {
  VORTHAL_TRY(DictionaryType::check_key(key));
  VORTHAL_ASSIGN_OR_RETURN(ProjectedType arrow_key, project_datatype(key, false));
  VORTHAL_ASSIGN_OR_RETURN(ProjectedType arrow_value, project_datatype(value, false));
  VORTHAL_ASSIGN_OR_RETURN_ARROW(ProjectedType type,
                                 arrow::DictionaryType::Make(arrow_key, arrow_value, ordered));
  return type;
}

// The storage with the extension over its values: over the innermost value
// datatype of a dictionary, as the extension of a dictionary field names its
// values.
ProjectedType with_extension(const ProjectedType& storage, std::string_view name,
                             std::string_view metadata) {
  if (storage->id() != arrow::Type::DICTIONARY) {
    return arrow_extension_type(name, metadata, storage);
  }
  const auto& dictionary = static_cast<const arrow::DictionaryType&>(*storage);
  return std::make_shared<arrow::DictionaryType>(
      dictionary.index_type(), with_extension(dictionary.value_type(), name, metadata),
      dictionary.ordered());
}

// The Arrow datatype of run-end values. Arrow C++ builds the values field
// itself without metadata, so the extension entries of the values'
// projection (ours, or an extension the import kept as metadata) travel as
// an Arrow extension type.
ProjectedType run_end_values_type(const arrow::Field& values) {
  const arrow::KeyValueMetadata* metadata = values.metadata().get();
  const int name = metadata == nullptr ? -1 : metadata->FindKey(ARROW_EXTENSION_NAME_KEY);
  if (name < 0) return values.type();
  const int document = metadata->FindKey(ARROW_EXTENSION_METADATA_KEY);
  return with_extension(values.type(), metadata->value(name),
                        document < 0 ? std::string_view() : metadata->value(document));
}

Result<ProjectedType> project_run_end_encoded(const Field& run_ends, const Field& values) {
  VORTHAL_TRY(RunEndType::check_run_ends(run_ends));
  VORTHAL_ASSIGN_OR_RETURN(auto arrow_run_ends, child_arrow_field(run_ends));
  VORTHAL_ASSIGN_OR_RETURN(auto arrow_values, child_arrow_field(values));
  return arrow::run_end_encoded(arrow_run_ends->type(), run_end_values_type(*arrow_values));
}

Result<ProjectedType> project_datatype(const DataType& type, bool ordered_dictionary) {
  switch (type.tag()) {
    case Tag::Serie: {
      VORTHAL_ASSIGN_OR_RETURN(auto item, child_arrow_field(type.item()));
      return arrow::list(std::move(item));
    }
    case Tag::SerieView: {
      VORTHAL_ASSIGN_OR_RETURN(auto item, child_arrow_field(type.item()));
      return arrow::list_view(std::move(item));
    }
    case Tag::LargeSerie: {
      VORTHAL_ASSIGN_OR_RETURN(auto item, child_arrow_field(type.item()));
      return arrow::large_list(std::move(item));
    }
    case Tag::LargeSerieView: {
      VORTHAL_ASSIGN_OR_RETURN(auto item, child_arrow_field(type.item()));
      return arrow::large_list_view(std::move(item));
    }
    case Tag::FixedSizeSerie: {
      VORTHAL_TRY(DataType::check_serie_length(type.length()));
      VORTHAL_ASSIGN_OR_RETURN(auto item, child_arrow_field(type.item()));
      return arrow::fixed_size_list(std::move(item), type.length());
    }
    case Tag::Struct:
      return project_struct(type.children());
    case Tag::Union:
      return project_union(type.members(), type.union_mode());
    case Tag::Dictionary:
      return project_dictionary(type.dictionary_key(), type.dictionary_value(),
                                ordered_dictionary);
    case Tag::Map:
    case Tag::SortedMap: {
      VORTHAL_TRY(MapType::check_entries(type.entries()));
      VORTHAL_ASSIGN_OR_RETURN(auto entries, child_arrow_field(type.entries()));
      const bool keys_sorted = type.tag() == Tag::SortedMap;
      VORTHAL_ASSIGN_OR_RETURN_ARROW(ProjectedType map,
                                     arrow::MapType::Make(std::move(entries), keys_sorted));
      return map;
    }
    case Tag::RunEndEncoded:
      return project_run_end_encoded(type.run_ends(), type.run_values());
    default:
      return datatype_to_arrow_type(type);
  }
}

Result<std::shared_ptr<const arrow::Field>> compute_field_projection(const Field& field,
                                                                     bool check_nesting) {
  std::shared_ptr<arrow::KeyValueMetadata> metadata = to_arrow_metadata(field.metadata());
  VORTHAL_TRY(apply_extension_metadata(field.datatype(), *metadata));
  if (check_nesting) VORTHAL_TRY(check_nesting_limit(field.datatype(), "DataType"));
  VORTHAL_ASSIGN_OR_RETURN(ProjectedType type,
                           project_datatype(field.datatype(), field.dictionary_ordered()));
  return build_arrow_field(field.name(), std::move(type), field.nullable(), std::move(metadata));
}

}  // namespace

Result<std::shared_ptr<arrow::DataType>> to_arrow_type(const DataType& type) {
  VORTHAL_TRY(check_nesting_limit(type, "DataType"));
  return project_datatype(type, false);
}

Result<std::shared_ptr<arrow::DataType>> datatype_to_arrow_type(const DataType& type) {
  switch (type.tag()) {
    case Tag::Null: return arrow::null();
    case Tag::Boolean: return arrow::boolean();
    case Tag::Int8: return arrow::int8();
    case Tag::Int16: return arrow::int16();
    case Tag::Int32: return arrow::int32();
    case Tag::Int64: return arrow::int64();
    case Tag::UInt8: return arrow::uint8();
    case Tag::UInt16: return arrow::uint16();
    case Tag::UInt32: return arrow::uint32();
    case Tag::UInt64: return arrow::uint64();
    case Tag::Float16: return arrow::float16();
    case Tag::Float32: return arrow::float32();
    case Tag::Float64: return arrow::float64();
    case Tag::DateTime64: return datetime_to_arrow_type(type);
    case Tag::Date32: return arrow::date32();
    case Tag::Date64: return arrow::date64();
    case Tag::Time32: {
      const TimeUnit unit = type.unit();
      if (unit != TimeUnit::Second && unit != TimeUnit::Millisecond) {
        return Error::invalid_data_type("Time32", "unit must be second or millisecond");
      }
      return arrow::time32(unit == TimeUnit::Second ? arrow::TimeUnit::SECOND
                                                    : arrow::TimeUnit::MILLI);
    }
    case Tag::Time64: {
      const TimeUnit unit = type.unit();
      if (unit != TimeUnit::Microsecond && unit != TimeUnit::Nanosecond) {
        return Error::invalid_data_type("Time64", "unit must be microsecond or nanosecond");
      }
      return arrow::time64(unit == TimeUnit::Microsecond ? arrow::TimeUnit::MICRO
                                                         : arrow::TimeUnit::NANO);
    }
    case Tag::Duration32:
    case Tag::Duration64: return duration_to_arrow_type(type);
    case Tag::Interval: return interval_to_arrow_type(type);
    case Tag::Binary: return arrow::binary();
    case Tag::LargeBinary: return arrow::large_binary();
    case Tag::BinaryView:
    case Tag::LargeBinaryView: return arrow::binary_view();
    case Tag::FixedBinary: return fixed_size_binary_of(type);
    case Tag::SizedBinary:
      VORTHAL_TRY(check_projected_width(type, false));
      return arrow::binary();
    case Tag::Utf8String:
    case Tag::LargeUtf8String:
    case Tag::Utf8StringView:
    case Tag::LargeUtf8StringView:
    case Tag::FixedUtf8String:
    case Tag::SizedUtf8String:
    case Tag::AsciiString:
    case Tag::LargeAsciiString:
    case Tag::AsciiStringView:
    case Tag::LargeAsciiStringView:
    case Tag::FixedAsciiString:
    case Tag::SizedAsciiString:
    case Tag::Cp1252String:
    case Tag::LargeCp1252String:
    case Tag::Cp1252StringView:
    case Tag::LargeCp1252StringView:
    case Tag::FixedCp1252String:
    case Tag::SizedCp1252String: return string_to_arrow_type(type);
    case Tag::Country:
    case Tag::Ccy:
    case Tag::MicCode:
    case Tag::CfiCode:
    case Tag::IsinCode:
    case Tag::Side:
    case Tag::State:
    case Tag::TimeInForce:
    case Tag::CusipCode:
    case Tag::SedolCode:
    case Tag::BloombergCode:
    case Tag::FIGICode:
    case Tag::Unit:
    case Tag::Version:
    case Tag::Url:
    case Tag::Urn:
    case Tag::Timezone:
    case Tag::MimeType:
    case Tag::MediaType: return arrow::utf8();
    case Tag::Uuid: return arrow::fixed_size_binary(16);
    case Tag::Geometry:
    case Tag::Geography: return arrow::binary();
    case Tag::Variant: return arrow::struct_(variant_storage_fields());
    case Tag::Decimal32:
    case Tag::Decimal64:
    case Tag::Decimal128:
    case Tag::Decimal256: return decimal_to_arrow_type(type);
    case Tag::Serie:
    case Tag::SerieView:
    case Tag::FixedSizeSerie:
    case Tag::LargeSerie:
    case Tag::LargeSerieView:
    case Tag::Struct:
    case Tag::Union:
    case Tag::Dictionary:
    case Tag::Map:
    case Tag::SortedMap:
    case Tag::RunEndEncoded: return to_arrow_type(type);
  }
  panic("a datatype has one of the datatype tags");
}

Result<std::shared_ptr<arrow::DataType>> datetime_to_arrow_type(const DataType& type) {
  if (type.tag() != Tag::DateTime64) {
    return Error::invalid_data_type("datetime",
                                    "expected a datetime datatype, got " + type.to_string());
  }
  VORTHAL_ASSIGN_OR_RETURN(const arrow::TimeUnit::type unit, arrow_time_unit_of(type.unit()));
  const Timezone zone(type.timezone());
  if (zone == Timezone::NAIVE) return arrow::timestamp(unit);
  return arrow::timestamp(unit, std::string(zone.name()));
}

Result<std::shared_ptr<arrow::DataType>> interval_to_arrow_type(const DataType& type) {
  if (type.tag() != Tag::Interval) {
    return Error::invalid_data_type("interval",
                                    "expected an interval datatype, got " + type.to_string());
  }
  switch (type.unit()) {
    case TimeUnit::YearMonth: return arrow::month_interval();
    case TimeUnit::DayTime: return arrow::day_time_interval();
    case TimeUnit::MonthDayNano: return arrow::month_day_nano_interval();
    default:
      return Error::invalid_data_type(
          "TimeUnit", "a temporal resolution cannot project to arrow::IntervalType::type");
  }
}

Result<std::shared_ptr<arrow::DataType>> struct_to_arrow_type(std::span<const Field> children) {
  return project_struct(children);
}

Result<std::shared_ptr<arrow::DataType>> dictionary_to_arrow_type(const DataType& key,
                                                                  const DataType& value,
                                                                  bool ordered) {
  return project_dictionary(key, value, ordered);
}

Result<std::shared_ptr<arrow::DataType>> run_end_encoded_to_arrow_type(const Field& run_ends,
                                                                       const Field& values) {
  return project_run_end_encoded(run_ends, values);
}

Result<std::shared_ptr<arrow::DataType>> union_to_arrow(std::span<const UnionMember> members,
                                                        UnionMode mode) {
  return project_union(members, mode);
}

arrow::FieldVector variant_storage_fields() {
  return {arrow::field("metadata", arrow::binary(), false),
          arrow::field("value", arrow::binary(), false)};
}

std::shared_ptr<arrow::KeyValueMetadata> to_arrow_metadata(const FieldMetadata& metadata) {
  std::vector<std::string> keys;
  std::vector<std::string> values;
  keys.reserve(metadata.size() + 2);  // room for the extension entries
  values.reserve(metadata.size() + 2);
  for (const auto& [key, value] : metadata) {
    keys.push_back(key);
    values.push_back(value);
  }
  return std::make_shared<arrow::KeyValueMetadata>(std::move(keys), std::move(values));
}

std::shared_ptr<arrow::Field> build_arrow_field(std::string_view name,
                                                std::shared_ptr<arrow::DataType> type,
                                                bool nullable,
                                                std::shared_ptr<arrow::KeyValueMetadata> metadata) {
  if (metadata && metadata->size() == 0) metadata.reset();
  return std::make_shared<arrow::Field>(std::string(name), std::move(type), nullable,
                                        std::move(metadata));
}

Result<std::shared_ptr<const arrow::Field>> arrow_field(const Field& field) {
  if (auto cached = field.projection().get()) return cached;
  VORTHAL_ASSIGN_OR_RETURN(auto computed, compute_field_projection(field, true));
  auto stored = field.projection().fill(std::move(computed));
  VORTHAL_CHECK(stored != nullptr, "the projection was just placed in the cache");
  return stored;
}

Result<std::shared_ptr<const arrow::Field>> into_arrow_field_ref(Field field) {
  if (auto cached = field.projection().get()) return cached;
  return compute_field_projection(field, true);
}

Result<std::shared_ptr<arrow::Field>> into_arrow_field(Field field) {
  // The field is ours alone: its cell is emptied to learn whether the cached
  // projection has other holders.
  if (std::shared_ptr<const arrow::Field> cached = field.projection().get()) {
    field.invalidate_projection();
    if (cached.use_count() == 1) return std::const_pointer_cast<arrow::Field>(std::move(cached));
    return std::make_shared<arrow::Field>(cached->name(), cached->type(), cached->nullable(),
                                          cached->metadata());
  }
  VORTHAL_ASSIGN_OR_RETURN(auto computed, compute_field_projection(field, true));
  return std::const_pointer_cast<arrow::Field>(std::move(computed));
}

void keep_arrow_field(Field& field, std::shared_ptr<const arrow::Field> projection) {
  field.invalidate_projection();
  field.projection().fill(std::move(projection));
}

}  // namespace vorthal
