#include "core/arrow/import.h"

#include <arrow/extension_type.h>
#include <arrow/type.h>
#include <arrow/util/checked_cast.h>
#include <arrow/util/key_value_metadata.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/arrow/extension.h"
#include "core/arrow/projection.h"
#include "core/arrow/schema.h"
#include "core/datatype/datatype.h"
#include "core/datatype/nesting_limit.h"
#include "core/error.h"
#include "core/metadata/metadata_key.h"
#include "core/temporal/timezone.h"

namespace vorthal {
namespace {

using Tag = DataTypeTag;
using arrow::internal::checked_cast;

// The extensions without metadata that sit on Utf8.
constexpr std::pair<std::string_view, Tag> UTF8_LOCATION_EXTENSIONS[] = {
    {"vorthal.version", Tag::Version},   {"vorthal.url", Tag::Url},
    {"vorthal.urn", Tag::Urn},           {"vorthal.timezone", Tag::Timezone},
    {"vorthal.mimetype", Tag::MimeType}, {"vorthal.mediatype", Tag::MediaType},
};

// The plain form of a field that Arrow C++ read as an extension type (on the
// field, or as the value of its dictionary): the storage type with the two
// extension entries set in its metadata. None for a field already plain.
std::shared_ptr<const arrow::Field> plain_extension_form(const arrow::Field& field) {
  const arrow::DataType& type = *field.type();
  const arrow::ExtensionType* extension = nullptr;
  std::shared_ptr<arrow::DataType> storage;
  if (type.id() == arrow::Type::EXTENSION) {
    extension = &checked_cast<const arrow::ExtensionType&>(type);
    storage = extension->storage_type();
  } else if (type.id() == arrow::Type::DICTIONARY) {
    const auto& dictionary = checked_cast<const arrow::DictionaryType&>(type);
    if (dictionary.value_type()->id() != arrow::Type::EXTENSION) return nullptr;
    extension = &checked_cast<const arrow::ExtensionType&>(*dictionary.value_type());
    storage = std::make_shared<arrow::DictionaryType>(
        dictionary.index_type(), extension->storage_type(), dictionary.ordered());
  } else {
    return nullptr;
  }
  auto metadata = field.metadata() ? field.metadata()->Copy()
                                   : std::make_shared<arrow::KeyValueMetadata>();
  // Set replaces an entry of the same key, so the pair stays unique.
  (void)metadata->Set(std::string(ARROW_EXTENSION_NAME_KEY), extension->extension_name());
  (void)metadata->Set(std::string(ARROW_EXTENSION_METADATA_KEY), extension->Serialize());
  return std::make_shared<arrow::Field>(field.name(), std::move(storage), field.nullable(),
                                        std::move(metadata));
}

// The value of an extension entry, whose key is found in any spelling that
// field metadata stores under it ("arrow:extension:name" is
// "ARROW:extension:name"), so no spelling passes the extension unread and
// then lands in the field's metadata as the key itself. Two spellings on
// one field fail with DuplicateMetadataKey, as they would in its metadata.
Result<std::optional<std::string_view>> extension_entry(const arrow::KeyValueMetadata* metadata,
                                                        std::string_view key) {
  std::optional<std::string_view> value;
  if (metadata == nullptr) return value;
  for (std::int64_t i = 0; i < metadata->size(); ++i) {
    if (!metadata_key_spells(metadata->key(i), key)) continue;
    if (value) return Error::duplicate_metadata_key(key);
    value = metadata->value(i);
  }
  return value;
}

Result<FieldMetadata> metadata_without_extension_entries(const arrow::KeyValueMetadata& metadata) {
  std::vector<std::pair<std::string, std::string>> pairs;
  pairs.reserve(static_cast<std::size_t>(metadata.size()));
  for (std::int64_t i = 0; i < metadata.size(); ++i) {
    const std::string& key = metadata.key(i);
    if (metadata_key_spells(key, ARROW_EXTENSION_NAME_KEY) ||
        metadata_key_spells(key, ARROW_EXTENSION_METADATA_KEY)) {
      continue;
    }
    pairs.emplace_back(key, metadata.value(i));
  }
  return FieldMetadata::from_text_pairs(std::move(pairs));
}

// The datatype a recognised extension gives its storage, or none when the
// field is to be read plainly.
Result<std::optional<DataType>> extension_datatype(std::string_view name,
                                                   std::optional<std::string_view> metadata,
                                                   const arrow::DataType& storage) {
  const bool has_metadata = metadata && !metadata->empty();
  if (name == STRING_EXTENSION_NAME) {
    if (!has_metadata) return std::optional<DataType>();
    auto parameters = StringParameters::from_json(*metadata);
    if (!parameters.ok()) return extension_metadata_error(parameters.error());
    VORTHAL_ASSIGN_OR_RETURN(const bool matches, string_storage_matches(*parameters, storage));
    if (!matches) return std::optional<DataType>();
    return std::optional<DataType>(parameters->to_datatype());
  }
  if (name == BYTES_EXTENSION_NAME) {
    if (!has_metadata) return std::optional<DataType>();
    auto parameters = BytesParameters::from_json(*metadata);
    if (!parameters.ok()) return extension_metadata_error(parameters.error());
    VORTHAL_ASSIGN_OR_RETURN(const bool matches, bytes_storage_matches(*parameters, storage));
    if (!matches) return std::optional<DataType>();
    return std::optional<DataType>(parameters->to_datatype());
  }
  if (name == GEOARROW_WKB_EXTENSION_NAME) {
    if (storage.id() != arrow::Type::BINARY) return std::optional<DataType>();
    auto params = read_geoarrow_metadata(has_metadata ? metadata : std::nullopt);
    if (!params.ok()) return extension_metadata_error(params.error());
    VORTHAL_ASSIGN_OR_RETURN(GeospatialParams geospatial,
                             GeospatialParams::new_params(params->crs, params->edges));
    if (!params->edges) return std::optional<DataType>(DataType::geometry(std::move(geospatial)));
    return std::optional<DataType>(DataType::geography(std::move(geospatial)));
  }
  // The remaining extensions carry no metadata; with some they are no
  // extension of ours.
  if (has_metadata) return std::optional<DataType>();
  if (name == UUID_EXTENSION_NAME) {
    const bool matches =
        storage.id() == arrow::Type::FIXED_SIZE_BINARY &&
        checked_cast<const arrow::FixedSizeBinaryType&>(storage).byte_width() == 16;
    if (!matches) return std::optional<DataType>();
    return std::optional<DataType>(DataType(Tag::Uuid));
  }
  if (name == VARIANT_EXTENSION_NAME) {
    if (!is_variant_storage(storage)) return std::optional<DataType>();
    return std::optional<DataType>(DataType(Tag::Variant));
  }
  for (const auto& [extension_name, tag] : UTF8_LOCATION_EXTENSIONS) {
    if (name != extension_name) continue;
    if (storage.id() != arrow::Type::STRING) return std::optional<DataType>();
    return std::optional<DataType>(DataType(tag));
  }
  if (storage.id() != arrow::Type::STRING) return std::optional<DataType>();
  return code_type_from_extension_name(name);
}

// Field::from_arrow_field over a field in plain form.
Result<Field> field_from_plain_arrow_field(const arrow::Field& field, std::uint32_t depth) {
  VORTHAL_TRY(check_arrow_import_depth(depth));
  const arrow::KeyValueMetadata* metadata = field.metadata().get();
  const arrow::DataType& type = *field.type();
  const bool is_dictionary = type.id() == arrow::Type::DICTIONARY;

  std::optional<DataType> datatype;
  FieldMetadata field_metadata;
  VORTHAL_ASSIGN_OR_RETURN(const auto name, extension_entry(metadata, ARROW_EXTENSION_NAME_KEY));
  if (name) {
    if (*name == RETIRED_CURRENCY_EXTENSION_NAME) {
      return Error::invalid_metadata_value(
          ARROW_EXTENSION_NAME_KEY, "Arrow field " + field.name() + " uses retired extension " +
                                        std::string(*name) + "; expected vorthal.ccy");
    }
    VORTHAL_ASSIGN_OR_RETURN(const auto extension_metadata,
                             extension_entry(metadata, ARROW_EXTENSION_METADATA_KEY));
    // The extension of a dictionary field is its value datatype's, through
    // every dictionary level, as the projection writes it.
    std::vector<DataType> keys;
    const arrow::DataType* storage = &type;
    std::uint32_t level = depth;
    while (storage->id() == arrow::Type::DICTIONARY) {
      const auto& dictionary = checked_cast<const arrow::DictionaryType&>(*storage);
      ++level;
      VORTHAL_ASSIGN_OR_RETURN(DataType key,
                               datatype_from_arrow_type(*dictionary.index_type(), level));
      keys.push_back(std::move(key));
      storage = dictionary.value_type().get();
    }
    VORTHAL_ASSIGN_OR_RETURN(datatype, extension_datatype(*name, extension_metadata, *storage));
    if (datatype) {
      for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        VORTHAL_ASSIGN_OR_RETURN(datatype,
                                 DataType::dictionary(std::move(*key), std::move(*datatype)));
      }
      VORTHAL_ASSIGN_OR_RETURN(field_metadata, metadata_without_extension_entries(*metadata));
    }
  }
  if (!datatype) {
    VORTHAL_ASSIGN_OR_RETURN(field_metadata, field_metadata_from_arrow(metadata));
    VORTHAL_ASSIGN_OR_RETURN(datatype, datatype_from_arrow_type(type, depth));
  }
  Field result = Field::from_parts(field.name(), std::move(*datatype), field.nullable(),
                                   std::move(field_metadata));
  if (is_dictionary) {
    const bool ordered = checked_cast<const arrow::DictionaryType&>(type).ordered();
    // Arrow C++ fields carry no dictionary id; the schema sidecar sets it.
    (void)result.set_dictionary_options(0, ordered);
  }
  return result;
}

Result<TimeUnit> time_unit_from_arrow(arrow::TimeUnit::type unit) {
  switch (unit) {
    case arrow::TimeUnit::SECOND: return TimeUnit::Second;
    case arrow::TimeUnit::MILLI: return TimeUnit::Millisecond;
    case arrow::TimeUnit::MICRO: return TimeUnit::Microsecond;
    case arrow::TimeUnit::NANO: return TimeUnit::Nanosecond;
  }
  return Error::invalid_data_type("ArrowImport", "expected an Arrow time unit, got " +
                                                     std::to_string(static_cast<int>(unit)));
}

struct ArrowDecimalWidth {
  Tag tag;
  StaticText subject;
  int max_precision;
};

Result<DataType> decimal_from_arrow(const arrow::DecimalType& type, ArrowDecimalWidth width) {
  const int precision = type.precision();
  const int scale = type.scale();
  if (precision < 1 || precision > width.max_precision) {
    return Error::invalid_data_type(width.subject, "precision must be between 1 and " +
                                                       std::to_string(width.max_precision) +
                                                       ": " + std::to_string(precision));
  }
  if (scale < -128 || scale > 127) {
    return Error::invalid_data_type(width.subject,
                                    "scale must be between -128 and 127: " + std::to_string(scale));
  }
  return DataType::decimal(width.tag, static_cast<std::uint8_t>(precision),
                           static_cast<std::int8_t>(scale));
}

// field_from_arrow once the name has been checked.
Result<Field> field_from_arrow_named(const std::shared_ptr<const arrow::Field>& field,
                                     std::uint32_t depth) {
  std::shared_ptr<const arrow::Field> source = plain_extension_form(*field);
  if (!source) source = field;
  VORTHAL_ASSIGN_OR_RETURN(Field result, field_from_plain_arrow_field(*source, depth));
  if (result.reuses_arrow_field(*source)) keep_arrow_field(result, std::move(source));
  return result;
}

// The child field at a position of an Arrow datatype, imported at `depth`
// once its name is known to be text: Arrow leaves names unchecked, and IPC
// bytes may carry any.
Result<Field> child_from_arrow(const arrow::DataType& type, int position, std::uint32_t depth) {
  const std::shared_ptr<arrow::Field>& child = type.field(position);
  VORTHAL_TRY(check_field_name(child->name(), static_cast<std::size_t>(position), "ArrowImport"));
  return field_from_arrow_named(child, depth);
}

Result<DataType> serie_from_arrow(Tag tag, const arrow::DataType& type, std::uint32_t depth,
                                  std::int32_t length = 0) {
  VORTHAL_ASSIGN_OR_RETURN(Field item, child_from_arrow(type, 0, depth + 1));
  return DataType::serie_layout(tag, std::move(item), length);
}

Result<DataType> struct_from_arrow(const arrow::DataType& type, std::uint32_t depth) {
  std::vector<Field> children;
  children.reserve(static_cast<std::size_t>(type.num_fields()));
  for (int i = 0; i < type.num_fields(); ++i) {
    VORTHAL_ASSIGN_OR_RETURN(Field field, child_from_arrow(type, i, depth + 1));
    children.push_back(std::move(field));
  }
  return DataType::struct_of(std::move(children));
}

bool children_have_arrow_form(const DataType& datatype, const arrow::DataType& arrow_type) {
  const DataType* type = &datatype;
  const arrow::DataType* storage = &arrow_type;
  while (type->tag() == Tag::Dictionary) {
    if (storage->id() != arrow::Type::DICTIONARY) return false;
    type = &type->dictionary_value();
    storage = checked_cast<const arrow::DictionaryType&>(*storage).value_type().get();
  }
  const std::vector<const Field*> children = type->child_fields();
  if (static_cast<int>(children.size()) != storage->num_fields()) return false;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const auto cached = children[i]->projection().get();
    if (cached == nullptr || cached.get() != storage->field(static_cast<int>(i)).get()) {
      return false;
    }
  }
  return true;
}

}  // namespace

Result<void> check_arrow_import_depth(std::uint32_t depth) {
  if (depth < NESTING_HARD_LIMIT) return {};
  return Error::invalid_data_type("ArrowImport", "datatype nesting exceeds the limit of " +
                                                     std::to_string(NESTING_HARD_LIMIT));
}

Result<DataType> boolean_from_arrow(const arrow::DataType& type) {
  if (type.id() == arrow::Type::NA) return DataType(Tag::Null);
  if (type.id() == arrow::Type::BOOL) return DataType(Tag::Boolean);
  return Error::invalid_data_type("Boolean",
                                  "expected a null or boolean storage, got " + type.ToString());
}

Result<DataType> union_from_arrow(const arrow::UnionType& type, std::uint32_t depth) {
  std::vector<UnionMember> members;
  members.reserve(static_cast<std::size_t>(type.num_fields()));
  for (int i = 0; i < type.num_fields(); ++i) {
    VORTHAL_ASSIGN_OR_RETURN(Field field, child_from_arrow(type, i, depth));
    const std::int8_t type_id = type.type_codes()[static_cast<std::size_t>(i)];
    members.push_back(UnionMember{type_id, std::move(field)});
  }
  const UnionMode mode =
      type.mode() == arrow::UnionMode::SPARSE ? UnionMode::Sparse : UnionMode::Dense;
  return DataType::new_union_unvalidated(std::move(members), mode);
}

Result<DataType> datatype_from_arrow_type(const arrow::DataType& type, std::uint32_t depth) {
  VORTHAL_TRY(check_arrow_import_depth(depth));
  switch (type.id()) {
    case arrow::Type::NA:
    case arrow::Type::BOOL: return boolean_from_arrow(type);
    case arrow::Type::INT8: return DataType(Tag::Int8);
    case arrow::Type::INT16: return DataType(Tag::Int16);
    case arrow::Type::INT32: return DataType(Tag::Int32);
    case arrow::Type::INT64: return DataType(Tag::Int64);
    case arrow::Type::UINT8: return DataType(Tag::UInt8);
    case arrow::Type::UINT16: return DataType(Tag::UInt16);
    case arrow::Type::UINT32: return DataType(Tag::UInt32);
    case arrow::Type::UINT64: return DataType(Tag::UInt64);
    case arrow::Type::HALF_FLOAT: return DataType(Tag::Float16);
    case arrow::Type::FLOAT: return DataType(Tag::Float32);
    case arrow::Type::DOUBLE: return DataType(Tag::Float64);
    case arrow::Type::TIMESTAMP: {
      const auto& timestamp = checked_cast<const arrow::TimestampType&>(type);
      VORTHAL_ASSIGN_OR_RETURN(const TimeUnit unit, time_unit_from_arrow(timestamp.unit()));
      if (timestamp.timezone().empty()) return DataType::datetime64(unit, Timezone::NAIVE.code());
      VORTHAL_ASSIGN_OR_RETURN(const Timezone zone, Timezone::from_str(timestamp.timezone()));
      return DataType::datetime64(unit, zone.code());
    }
    case arrow::Type::DATE32: return DataType(Tag::Date32);
    case arrow::Type::DATE64: return DataType(Tag::Date64);
    case arrow::Type::TIME32: {
      const auto unit = checked_cast<const arrow::Time32Type&>(type).unit();
      if (unit == arrow::TimeUnit::SECOND) return DataType::time32(TimeUnit::Second);
      if (unit == arrow::TimeUnit::MILLI) return DataType::time32(TimeUnit::Millisecond);
      return Error::invalid_data_type("Time32", "unit must be second or millisecond");
    }
    case arrow::Type::TIME64: {
      const auto unit = checked_cast<const arrow::Time64Type&>(type).unit();
      if (unit == arrow::TimeUnit::MICRO) return DataType::time64(TimeUnit::Microsecond);
      if (unit == arrow::TimeUnit::NANO) return DataType::time64(TimeUnit::Nanosecond);
      return Error::invalid_data_type("Time64", "unit must be microsecond or nanosecond");
    }
    case arrow::Type::DURATION: {
      VORTHAL_ASSIGN_OR_RETURN(
          const TimeUnit unit,
          time_unit_from_arrow(checked_cast<const arrow::DurationType&>(type).unit()));
      return DataType::duration64(unit);
    }
    case arrow::Type::INTERVAL_MONTHS: return DataType::interval(TimeUnit::YearMonth);
    case arrow::Type::INTERVAL_DAY_TIME: return DataType::interval(TimeUnit::DayTime);
    case arrow::Type::INTERVAL_MONTH_DAY_NANO: return DataType::interval(TimeUnit::MonthDayNano);
    case arrow::Type::BINARY: return DataType(Tag::Binary);
    case arrow::Type::LARGE_BINARY: return DataType(Tag::LargeBinary);
    case arrow::Type::BINARY_VIEW: return DataType(Tag::BinaryView);
    case arrow::Type::FIXED_SIZE_BINARY: {
      const std::int32_t width = checked_cast<const arrow::FixedSizeBinaryType&>(type).byte_width();
      if (width == 0) {
        return Error::invalid_data_type("bytes", "expected a width of at least one byte, got 0");
      }
      if (width < 0) {
        return Error::invalid_data_type("bytes",
                                        "width must be non-negative: " + std::to_string(width));
      }
      return DataType::bounded(Tag::FixedBinary, static_cast<std::uint32_t>(width));
    }
    case arrow::Type::STRING: return DataType(Tag::Utf8String);
    case arrow::Type::LARGE_STRING: return DataType(Tag::LargeUtf8String);
    case arrow::Type::STRING_VIEW: return DataType(Tag::Utf8StringView);
    case arrow::Type::DECIMAL32:
      return decimal_from_arrow(checked_cast<const arrow::DecimalType&>(type),
                                {Tag::Decimal32, "Decimal32", 9});
    case arrow::Type::DECIMAL64:
      return decimal_from_arrow(checked_cast<const arrow::DecimalType&>(type),
                                {Tag::Decimal64, "Decimal64", 18});
    case arrow::Type::DECIMAL128:
      return decimal_from_arrow(checked_cast<const arrow::DecimalType&>(type),
                                {Tag::Decimal128, "Decimal128", 38});
    case arrow::Type::DECIMAL256:
      return decimal_from_arrow(checked_cast<const arrow::DecimalType&>(type),
                                {Tag::Decimal256, "Decimal256", 76});
    case arrow::Type::LIST: return serie_from_arrow(Tag::Serie, type, depth);
    case arrow::Type::LIST_VIEW: return serie_from_arrow(Tag::SerieView, type, depth);
    case arrow::Type::LARGE_LIST: return serie_from_arrow(Tag::LargeSerie, type, depth);
    case arrow::Type::LARGE_LIST_VIEW: return serie_from_arrow(Tag::LargeSerieView, type, depth);
    case arrow::Type::FIXED_SIZE_LIST:
      return serie_from_arrow(Tag::FixedSizeSerie, type, depth,
                              checked_cast<const arrow::FixedSizeListType&>(type).list_size());
    case arrow::Type::STRUCT: return struct_from_arrow(type, depth);
    case arrow::Type::SPARSE_UNION:
    case arrow::Type::DENSE_UNION:
      return union_from_arrow(checked_cast<const arrow::UnionType&>(type), depth + 1);
    case arrow::Type::DICTIONARY: {
      const auto& dictionary = checked_cast<const arrow::DictionaryType&>(type);
      VORTHAL_ASSIGN_OR_RETURN(DataType key,
                               datatype_from_arrow_type(*dictionary.index_type(), depth + 1));
      VORTHAL_ASSIGN_OR_RETURN(DataType value,
                               datatype_from_arrow_type(*dictionary.value_type(), depth + 1));
      return DataType::dictionary(std::move(key), std::move(value));
    }
    case arrow::Type::MAP: {
      const auto& map = checked_cast<const arrow::MapType&>(type);
      VORTHAL_ASSIGN_OR_RETURN(Field entries, child_from_arrow(map, 0, depth + 1));
      return DataType::new_map(std::move(entries), map.keys_sorted());
    }
    case arrow::Type::RUN_END_ENCODED: {
      VORTHAL_ASSIGN_OR_RETURN(Field run_ends, child_from_arrow(type, 0, depth + 1));
      VORTHAL_ASSIGN_OR_RETURN(Field values, child_from_arrow(type, 1, depth + 1));
      return DataType::run_end_encoded(std::move(run_ends), std::move(values));
    }
    case arrow::Type::EXTENSION: {
      // Read as a field of that type is, so the extension is recognised.
      const arrow::Field field("", type.GetSharedPtr());
      VORTHAL_ASSIGN_OR_RETURN(Field resolved, Field::from_arrow_field(field, depth));
      return resolved.datatype();
    }
    default:
      return Error::invalid_data_type(
          "ArrowImport", "expected an Arrow datatype with a counterpart, got " + type.ToString());
  }
}

Result<FieldMetadata> field_metadata_from_arrow(const arrow::KeyValueMetadata* metadata) {
  if (metadata == nullptr || metadata->size() == 0) return FieldMetadata();
  std::vector<std::pair<std::string, std::string>> pairs;
  pairs.reserve(static_cast<std::size_t>(metadata->size()));
  for (std::int64_t i = 0; i < metadata->size(); ++i) {
    pairs.emplace_back(metadata->key(i), metadata->value(i));
  }
  return FieldMetadata::from_text_pairs(std::move(pairs));
}

Result<Field> Field::from_arrow_field(const arrow::Field& field, std::uint32_t depth) {
  VORTHAL_TRY(check_field_name(field.name(), 0, "ArrowImport"));
  if (auto plain = plain_extension_form(field)) return field_from_plain_arrow_field(*plain, depth);
  return field_from_plain_arrow_field(field, depth);
}

Result<Field> field_from_arrow(const std::shared_ptr<const arrow::Field>& field,
                               std::uint32_t depth) {
  VORTHAL_TRY(check_field_name(field->name(), 0, "ArrowImport"));
  return field_from_arrow_named(field, depth);
}

Result<Field> field_from_arrow_ref(const arrow::Field& field) {
  VORTHAL_TRY(check_field_name(field.name(), 0, "ArrowImport"));
  std::shared_ptr<const arrow::Field> plain = plain_extension_form(field);
  const arrow::Field& source = plain ? *plain : field;
  VORTHAL_ASSIGN_OR_RETURN(Field result, field_from_plain_arrow_field(source, 0));
  if (result.reuses_arrow_field(source)) {
    keep_arrow_field(result, plain ? std::move(plain)
                                   : std::make_shared<arrow::Field>(field.name(), field.type(),
                                                                    field.nullable(),
                                                                    field.metadata()));
  }
  return result;
}

bool Field::reuses_arrow_field(const arrow::Field& arrow_field) const {
  const arrow::KeyValueMetadata* arrow_metadata = arrow_field.metadata().get();
  const std::int64_t arrow_size = arrow_metadata == nullptr ? 0 : arrow_metadata->size();
  if (static_cast<std::int64_t>(metadata_.size()) != arrow_size) return false;
  if (arrow_size > 0) {
    // Arrow keeps its entries in arrival order and ours are in key order:
    // with the Arrow entries sorted once, the two lists must match pairwise.
    // A repeated Arrow key leaves one of our keys without a partner.
    std::vector<std::pair<std::string_view, std::string_view>> entries;
    entries.reserve(static_cast<std::size_t>(arrow_size));
    for (std::int64_t i = 0; i < arrow_size; ++i) {
      entries.emplace_back(arrow_metadata->key(i), arrow_metadata->value(i));
    }
    std::sort(entries.begin(), entries.end());
    auto arrow_entry = entries.begin();
    for (const auto& [key, value] : metadata_) {
      if (arrow_entry->first != key || arrow_entry->second != value) return false;
      ++arrow_entry;
    }
  }
  return children_have_arrow_form(datatype_, *arrow_field.type());
}

bool is_variant_storage(const arrow::DataType& type) {
  if (type.id() != arrow::Type::STRUCT) return false;
  auto is_binary = [](const arrow::DataType& child) {
    const auto id = child.id();
    return id == arrow::Type::BINARY || id == arrow::Type::LARGE_BINARY ||
           id == arrow::Type::BINARY_VIEW;
  };
  int metadata_children = 0;
  int value_children = 0;
  for (const auto& child : type.fields()) {
    if (child->name() == "metadata") {
      ++metadata_children;
      if (child->nullable() || !is_binary(*child->type())) return false;
    } else if (child->name() == "value") {
      ++value_children;
      if (!is_binary(*child->type())) return false;
    }
  }
  return metadata_children == 1 && value_children == 1;
}

Result<bool> bytes_storage_matches(const BytesParameters& parameters,
                                   const arrow::DataType& storage) {
  const std::uint32_t width = parameters.width;
  switch (parameters.layout.shape()) {
    case LayoutShape::Plain: return storage.id() == arrow::Type::BINARY;
    case LayoutShape::Large: return storage.id() == arrow::Type::LARGE_BINARY;
    case LayoutShape::View:
    case LayoutShape::LargeView: return storage.id() == arrow::Type::BINARY_VIEW;
    case LayoutShape::Fixed:
      if (width == 0) {
        return Error::invalid_data_type("bytes", "expected a width of at least one byte, got 0");
      }
      if (width > 2147483647u) {
        return Error::invalid_data_type("bytes", "fixed width " + std::to_string(width) +
                                                     " is outside the i32 range Arrow counts in");
      }
      return storage.id() == arrow::Type::FIXED_SIZE_BINARY &&
             checked_cast<const arrow::FixedSizeBinaryType&>(storage).byte_width() ==
                 static_cast<std::int32_t>(width);
    case LayoutShape::Sized:
      if (width == 0) {
        return Error::invalid_data_type("bytes", "expected a width of at least one byte, got 0");
      }
      return storage.id() == arrow::Type::BINARY;
  }
  return false;
}

Result<bool> string_storage_matches(const StringParameters& parameters,
                                    const arrow::DataType& storage) {
  VORTHAL_ASSIGN_OR_RETURN(auto expected, datatype_to_arrow_type(parameters.to_datatype()));
  return expected->Equals(storage);
}

}  // namespace vorthal
