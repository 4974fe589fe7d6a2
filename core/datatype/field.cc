#include "core/datatype/field.h"
#include <span>

#include "core/error.h"
#include "core/panic.h"

namespace vorthal {

std::shared_ptr<const arrow::Field> ProjectionCell::fill(
    std::shared_ptr<const arrow::Field> projection) const {
  std::shared_ptr<const arrow::Field> expected;
  if (value_.compare_exchange_strong(expected, projection)) return projection;
  return expected;
}

Field::Field(std::string name, DataType datatype, bool nullable)
    : name_(std::move(name)), nullable_(nullable), datatype_(std::move(datatype)) {}

Field Field::from_parts(std::string name, DataType datatype, bool nullable,
                        FieldMetadata metadata) {
  Field field(std::move(name), std::move(datatype), nullable);
  field.metadata_ = std::move(metadata);
  return field;
}

void Field::set_name(std::string name) {
  if (name == name_) return;
  name_ = std::move(name);
  projection_.clear();
}

void Field::set_nullable(bool nullable) {
  if (nullable == nullable_) return;
  nullable_ = nullable;
  projection_.clear();
}

void Field::set_metadata(FieldMetadata metadata) {
  if (metadata == metadata_) return;
  metadata_ = std::move(metadata);
  projection_.clear();
}

Result<void> Field::set_dictionary_options(std::int64_t id, bool ordered) {
  if (datatype_.tag() != DataTypeTag::Dictionary) {
    return Error::invalid_data_type("Field", "dictionary options require a dictionary datatype");
  }
  if (id == dictionary_id_ && ordered == dictionary_ordered_) return {};
  dictionary_id_ = id;
  dictionary_ordered_ = ordered;
  projection_.clear();
  return {};
}

Result<void> Field::validate() const {
  using Tag = DataTypeTag;
  const DataType& type = datatype_;
  switch (type.tag()) {
    case Tag::Serie:
    case Tag::SerieView:
    case Tag::LargeSerie:
    case Tag::LargeSerieView:
      VORTHAL_TRY(check_field_name(type.item().name(), 0, "Serie"));
      return type.item().validate();
    case Tag::FixedSizeSerie:
      VORTHAL_TRY(DataType::check_serie_length(type.length()));
      VORTHAL_TRY(check_field_name(type.item().name(), 0, "Serie"));
      return type.item().validate();
    case Tag::Struct: {
      // The duplicate-name check belongs to the datatype; a field checks its
      // children's names (text) and parameters.
      const std::span<const Field> children = type.children();
      for (std::size_t i = 0; i < children.size(); ++i) {
        VORTHAL_TRY(check_field_name(children[i].name(), i, "Struct"));
        VORTHAL_TRY(children[i].validate());
      }
      return {};
    }
    case Tag::Map:
    case Tag::SortedMap:
      return MapType::check_entries(type.entries());
    case Tag::Dictionary:
      return DictionaryType::check_key(type.dictionary_key());
    default:
      // Leaves with parameters, unions, run-end encodings and geospatial
      // types: the datatype's own checks.
      return type.validate();
  }
}

bool Field::operator==(const Field& other) const {
  return name_ == other.name_ && nullable_ == other.nullable_ &&
         dictionary_id_ == other.dictionary_id_ &&
         dictionary_ordered_ == other.dictionary_ordered_ && datatype_ == other.datatype_ &&
         metadata_ == other.metadata_;
}

}  // namespace vorthal
