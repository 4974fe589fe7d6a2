#include "core/datatype/datatype.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "core/charset/decode.h"
#include "core/datatype/field.h"
#include "core/error.h"
#include "core/panic.h"
#include "core/quoted.h"
#include "core/string/ascii.h"
#include "core/temporal/timezone.h"

namespace vorthal {

namespace {

struct DataTypePair {
  DataType key;
  DataType value;
};

struct FieldPair {
  Field run_ends;
  Field values;
};

using Tag = DataTypeTag;

bool has_no_parameters(Tag tag) {
  switch (tag) {
    case Tag::DateTime64:
    case Tag::Time32:
    case Tag::Time64:
    case Tag::Duration32:
    case Tag::Duration64:
    case Tag::Interval:
    case Tag::FixedBinary:
    case Tag::SizedBinary:
    case Tag::FixedUtf8String:
    case Tag::SizedUtf8String:
    case Tag::FixedAsciiString:
    case Tag::SizedAsciiString:
    case Tag::FixedCp1252String:
    case Tag::SizedCp1252String:
    case Tag::Serie:
    case Tag::SerieView:
    case Tag::FixedSizeSerie:
    case Tag::LargeSerie:
    case Tag::LargeSerieView:
    case Tag::Dictionary:
    case Tag::Decimal32:
    case Tag::Decimal64:
    case Tag::Decimal128:
    case Tag::Decimal256:
    case Tag::Map:
    case Tag::SortedMap:
    case Tag::RunEndEncoded:
    case Tag::Geometry:
    case Tag::Geography:
      return false;
    case Tag::Struct:  // an empty struct has no payload
    case Tag::Union:   // an empty sparse union has no payload
    default:
      return true;
  }
}

struct DecimalWidth {
  StaticText subject;
  std::uint8_t max_precision;
};

DecimalWidth decimal_width(Tag tag) {
  switch (tag) {
    case Tag::Decimal32: return {"Decimal32", 9};
    case Tag::Decimal64: return {"Decimal64", 18};
    case Tag::Decimal128: return {"Decimal128", 38};
    case Tag::Decimal256: return {"Decimal256", 76};
    default: panic("a decimal width is asked of a decimal datatype");
  }
}

Result<void> check_width(const DataType& type) {
  if (type.width() >= 1) return {};
  return Error::invalid_data_type(type.is_string() ? StaticText("string") : StaticText("bytes"),
                                  "expected a width of at least one byte, got 0");
}

Result<void> check_temporal_unit(const DataType& type) {
  const auto unit = static_cast<int>(type.unit());
  switch (type.tag()) {
    case Tag::DateTime64:
      if (unit >= 1 && unit <= 4) return {};
      return Error::invalid_data_type("datetime64", "unit must be a temporal resolution");
    case Tag::Time32:
      if (unit == 1 || unit == 2) return {};
      return Error::invalid_data_type("Time32", "unit must be second or millisecond");
    case Tag::Time64:
      if (unit == 3 || unit == 4) return {};
      return Error::invalid_data_type("Time64", "unit must be microsecond or nanosecond");
    case Tag::Duration32:
    case Tag::Duration64:
      if (unit >= 0 && unit <= 4) return {};
      return Error::invalid_data_type(
          type.tag() == Tag::Duration32 ? StaticText("Duration32") : StaticText("Duration64"),
          "unit must be day, second, millisecond, microsecond, or nanosecond");
    case Tag::Interval:
      if (unit >= 5 && unit <= 7) return {};
      return Error::invalid_data_type("Interval", "unit must be an interval layout");
    default:
      return {};
  }
}

Result<void> check_decimal(const DataType& type) {
  const auto decimal = *type.as_decimal();
  const DecimalWidth width = decimal_width(type.tag());
  return DecimalType::try_new(width.subject, decimal.precision, decimal.scale,
                              width.max_precision);
}

}  // namespace

std::string_view edge_algorithm_name(EdgeAlgorithm algorithm) {
  switch (algorithm) {
    case EdgeAlgorithm::Spherical: return "spherical";
    case EdgeAlgorithm::Vincenty: return "vincenty";
    case EdgeAlgorithm::Thomas: return "thomas";
    case EdgeAlgorithm::Andoyer: return "andoyer";
    case EdgeAlgorithm::Karney: return "karney";
  }
  return "spherical";
}

Result<EdgeAlgorithm> edge_algorithm_parse(std::string_view text) {
  constexpr EdgeAlgorithm ALGORITHMS[] = {EdgeAlgorithm::Spherical, EdgeAlgorithm::Vincenty,
                                          EdgeAlgorithm::Thomas, EdgeAlgorithm::Andoyer,
                                          EdgeAlgorithm::Karney};
  for (const EdgeAlgorithm algorithm : ALGORITHMS) {
    if (ascii_iequals(text, edge_algorithm_name(algorithm))) return algorithm;
  }
  return Error::parse("edge algorithm", 0,
                      "expected one of spherical, vincenty, thomas, andoyer, karney, got " +
                          quoted(text));
}

Result<GeospatialParams> GeospatialParams::new_params(std::optional<std::string_view> crs,
                                                      std::optional<EdgeAlgorithm> edges) {
  if (crs && crs->empty()) {
    return Error::invalid_data_type(
        "geospatial",
        "expected a coordinate reference system name, got an empty string; omit it to fill the "
        "OGC:CRS84 default");
  }
  GeospatialParams params;
  if (crs) params.crs = std::string(*crs);
  if (edges) params.edges = *edges;
  return params;
}

// --- construction ---------------------------------------------------------

DataType::DataType(DataTypeTag tag) : tag_(tag) {
  VORTHAL_CHECK(has_no_parameters(tag), "a parameter-free datatype is built from its tag alone");
}

DataType DataType::datetime64(TimeUnit unit, std::uint32_t timezone) {
  DataType type(Tag::DateTime64, nullptr);
  type.small_ = static_cast<std::uint8_t>(unit);
  // One zone, one code: UTC spelled as the zero offset or as the table's
  // row is held as UTC, as the zone readers answer it.
  type.param_ = Timezone::canonical_code(timezone);
  return type;
}

#define VORTHAL_UNIT_BUILDER(function, Variant)         \
  DataType DataType::function(TimeUnit unit) {          \
    DataType type(Tag::Variant, nullptr);               \
    type.small_ = static_cast<std::uint8_t>(unit);      \
    return type;                                        \
  }
VORTHAL_UNIT_BUILDER(time32, Time32)
VORTHAL_UNIT_BUILDER(time64, Time64)
VORTHAL_UNIT_BUILDER(duration32, Duration32)
VORTHAL_UNIT_BUILDER(duration64, Duration64)
VORTHAL_UNIT_BUILDER(interval, Interval)
#undef VORTHAL_UNIT_BUILDER

bool DataType::is_bounded() const {
  switch (tag_) {
    case Tag::FixedBinary:
    case Tag::SizedBinary:
    case Tag::FixedUtf8String:
    case Tag::SizedUtf8String:
    case Tag::FixedAsciiString:
    case Tag::SizedAsciiString:
    case Tag::FixedCp1252String:
    case Tag::SizedCp1252String:
      return true;
    default:
      return false;
  }
}

std::optional<std::uint32_t> DataType::fixed_byte_width() const {
  switch (tag_) {
    case Tag::Boolean:
    case Tag::Int8:
    case Tag::UInt8:
      return 1;
    case Tag::Int16:
    case Tag::UInt16:
    case Tag::Float16:
      return 2;
    case Tag::Int32:
    case Tag::UInt32:
    case Tag::Float32:
    case Tag::Decimal32:
    case Tag::Date32:
    case Tag::Duration32:
      return 4;
    case Tag::Int64:
    case Tag::UInt64:
    case Tag::Float64:
    case Tag::Decimal64:
    case Tag::DateTime64:
    case Tag::Date64:
    case Tag::Duration64:
      return 8;
    case Tag::Decimal128:
    case Tag::Uuid:
      return 16;
    case Tag::Decimal256:
      return 32;
    case Tag::FixedBinary:
    case Tag::FixedUtf8String:
    case Tag::FixedAsciiString:
    case Tag::FixedCp1252String:
      return param_;
    default:
      return std::nullopt;
  }
}

DataType DataType::bounded(DataTypeTag tag, std::uint32_t width) {
  DataType type(tag, nullptr);
  VORTHAL_CHECK(type.is_bounded(), "a width is given to a fixed or sized layout");
  type.param_ = width;
  return type;
}

DataType DataType::decimal_unchecked(DataTypeTag tag, std::uint8_t precision, std::int8_t scale) {
  DataType type(tag, nullptr);
  VORTHAL_CHECK(type.is_decimal(), "a precision is given to a decimal datatype");
  type.small_ = precision;
  type.scale_ = scale;
  return type;
}

Result<DataType> DataType::decimal(DataTypeTag tag, std::uint8_t precision, std::int8_t scale) {
  const DecimalWidth width = decimal_width(tag);
  VORTHAL_TRY(DecimalType::try_new(width.subject, precision, scale, width.max_precision));
  return decimal_unchecked(tag, precision, scale);
}

Result<DataType> DataType::decimal_type_for_precision(std::uint8_t precision, std::int8_t scale) {
  const Tag tag = precision < 10    ? Tag::Decimal32
                  : precision <= 18 ? Tag::Decimal64
                  : precision <= 38 ? Tag::Decimal128
                                    : Tag::Decimal256;
  return decimal(tag, precision, scale);
}

Result<void> DecimalType::try_new(StaticText subject, std::uint8_t precision, std::int8_t scale,
                                  std::uint8_t max_precision) {
  if (static_cast<std::uint8_t>(precision - 1) >= max_precision) {
    return Error::invalid_data_type(subject, "precision must be between 1 and " +
                                                 std::to_string(max_precision) + ": " +
                                                 std::to_string(precision));
  }
  if (scale > 0 && static_cast<int>(scale) > static_cast<int>(precision)) {
    return Error::invalid_data_type(subject, "positive scale cannot exceed precision: " +
                                                 std::to_string(scale) + " > " +
                                                 std::to_string(precision));
  }
  return {};
}

DataType DataType::serie(Field item) {
  return DataType(Tag::Serie, std::make_shared<const Field>(std::move(item)));
}
DataType DataType::serie_view(Field item) {
  return DataType(Tag::SerieView, std::make_shared<const Field>(std::move(item)));
}
DataType DataType::large_serie(Field item) {
  return DataType(Tag::LargeSerie, std::make_shared<const Field>(std::move(item)));
}
DataType DataType::large_serie_view(Field item) {
  return DataType(Tag::LargeSerieView, std::make_shared<const Field>(std::move(item)));
}

Result<void> DataType::check_serie_length(std::int32_t length) {
  if (length >= 0) return {};
  return Error::invalid_data_type("FixedSizeSerie",
                                  "length must be non-negative: " + std::to_string(length));
}

Result<DataType> DataType::fixed_size_serie(Field item, std::int32_t length) {
  VORTHAL_TRY(check_serie_length(length));
  DataType type(Tag::FixedSizeSerie, std::make_shared<const Field>(std::move(item)));
  type.param_ = static_cast<std::uint32_t>(length);
  return type;
}

Result<DataType> DataType::serie_layout(DataTypeTag tag, Field item, std::int32_t length) {
  switch (tag) {
    case Tag::Serie: return serie(std::move(item));
    case Tag::SerieView: return serie_view(std::move(item));
    case Tag::LargeSerie: return large_serie(std::move(item));
    case Tag::LargeSerieView: return large_serie_view(std::move(item));
    case Tag::FixedSizeSerie: return fixed_size_serie(std::move(item), length);
    default: panic("a serie layout is built from a serie tag");
  }
}

DataType DataType::struct_unchecked(std::vector<Field> children) {
  if (children.empty()) return DataType(Tag::Struct, nullptr);
  return DataType(Tag::Struct, std::make_shared<const std::vector<Field>>(std::move(children)));
}

Result<void> check_field_name(std::string_view name, std::size_t position, StaticText subject) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(name.data()),
                                            name.size());
  if (utf8_valid_prefix_length(bytes) == name.size()) return {};
  return Error::invalid_data_type(
      subject, "field name at position " + std::to_string(position) + " is not valid UTF-8");
}

Result<void> Structure::check_unique_names(std::span<const Field> children, StaticText subject) {
  // Sorting views keeps the check O(n log n) for wide structs.
  std::vector<std::string_view> names;
  names.reserve(children.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    VORTHAL_TRY(check_field_name(children[i].name(), i, subject));
    names.push_back(children[i].name());
  }
  std::vector<std::string_view> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  const auto repeated = std::adjacent_find(sorted.begin(), sorted.end());
  if (repeated == sorted.end()) return {};
  return Error::invalid_data_type(subject, "duplicate field name " + quoted(*repeated));
}

Result<DataType> DataType::struct_of(std::vector<Field> children) {
  VORTHAL_TRY(Structure::check_unique_names(children, "StructType"));
  return struct_unchecked(std::move(children));
}

Result<void> UnionType::check_members(std::span<const UnionMember> members,
                                      bool validate_fields) {
  std::uint64_t seen_ids[2] = {0, 0};
  std::set<std::string_view> seen_names;
  for (std::size_t position = 0; position < members.size(); ++position) {
    const UnionMember& member = members[position];
    VORTHAL_TRY(check_field_name(member.field.name(), position, "Union"));
    if (member.type_id < 0) {
      return Error::invalid_data_type(
          "Union", "type id must be non-negative: " + std::to_string(member.type_id));
    }
    const unsigned id = static_cast<unsigned>(member.type_id);
    const std::uint64_t bit = std::uint64_t{1} << (id % 64);
    if (seen_ids[id / 64] & bit) {
      return Error::invalid_data_type("Union",
                                      "duplicate type id: " + std::to_string(member.type_id));
    }
    seen_ids[id / 64] |= bit;
    if (!seen_names.insert(member.field.name()).second) {
      return Error::invalid_data_type("Union",
                                      "duplicate field name " + quoted(member.field.name()));
    }
    if (validate_fields) VORTHAL_TRY(member.field.validate());
  }
  return {};
}

Result<DataType> DataType::new_union(std::vector<UnionMember> members, UnionMode mode) {
  VORTHAL_TRY(UnionType::check_members(members, true));
  return new_union_unvalidated(std::move(members), mode);
}

Result<DataType> DataType::new_union_unvalidated(std::vector<UnionMember> members,
                                                 UnionMode mode) {
  VORTHAL_TRY(UnionType::check_members(members, false));
  DataType type(Tag::Union, members.empty() ? nullptr
                                            : std::make_shared<const std::vector<UnionMember>>(
                                                  std::move(members)));
  type.small_ = static_cast<std::uint8_t>(mode);
  return type;
}

Result<DataType> UnionType::from_variant_members(std::vector<Field> members) {
  constexpr std::size_t VARIANT_MEMBER_LIMIT = 128;
  if (members.size() > VARIANT_MEMBER_LIMIT) {
    return Error::invalid_data_type("Variant", "a variant cannot contain more than 128 members");
  }
  std::vector<UnionMember> numbered;
  numbered.reserve(members.size());
  for (std::size_t i = 0; i < members.size(); ++i) {
    numbered.push_back(UnionMember{static_cast<std::int8_t>(i), std::move(members[i])});
  }
  return DataType::new_union(std::move(numbered), UnionMode::Dense);
}

Result<void> DictionaryType::check_key(const DataType& key) {
  if (key.is_integer()) return {};
  return Error::invalid_data_type(
      "Dictionary",
      "expected an integer key datatype (int8, int16, int32, int64, uint8, uint16, uint32, or "
      "uint64), got " + key.to_string());
}

Result<DataType> DataType::dictionary(DataType key, DataType value) {
  VORTHAL_TRY(DictionaryType::check_key(key));
  return DataType(Tag::Dictionary,
                  std::make_shared<const DataTypePair>(DataTypePair{std::move(key), std::move(value)}));
}

Result<void> MapType::check_entries(const Field& entries) {
  if (entries.nullable()) return Error::invalid_data_type("Map", "entries field must be non-null");
  const DataType& type = entries.datatype();
  if (type.tag() == Tag::Struct && type.children().size() == 2) {
    if (type.children()[0].nullable()) {
      return Error::invalid_data_type("Map", "key field must be non-null");
    }
    return {};
  }
  return Error::invalid_data_type("Map", "entries field must contain a key and a value");
}

Result<DataType> DataType::new_map(Field entries, bool keys_sorted) {
  if (entries.nullable()) return Error::invalid_data_type("map", "entries field must be non-null");
  const DataType& type = entries.datatype();
  if (type.tag() != Tag::Struct || type.children().size() != 2) {
    return Error::invalid_data_type("map", "entries field must hold a key and a value");
  }
  VORTHAL_TRY(MapType::check_entries(entries));
  return DataType(keys_sorted ? Tag::SortedMap : Tag::Map,
                  std::make_shared<const Field>(std::move(entries)));
}

Result<DataType> DataType::map_of(DataType key, DataType value, bool keys_sorted) {
  std::vector<Field> children;
  children.reserve(2);
  children.emplace_back("key", std::move(key), false);
  children.emplace_back("value", std::move(value), true);
  return new_map(Field("entries", struct_unchecked(std::move(children)), false), keys_sorted);
}

Result<void> RunEndType::check_run_ends(const Field& run_ends) {
  if (run_ends.nullable()) {
    return Error::invalid_data_type(
        "RunEndEncoded",
        "expected a non-null run_ends field, got nullable field " + quoted(run_ends.name()));
  }
  const Tag tag = run_ends.datatype().tag();
  if (tag == Tag::Int16 || tag == Tag::Int32 || tag == Tag::Int64) return {};
  return Error::invalid_data_type(
      "RunEndEncoded", "expected a run_ends datatype of int16, int32, or int64, got " +
                           run_ends.datatype().to_string());
}

DataType DataType::run_end_encoded_unchecked(Field run_ends, Field values) {
  return DataType(Tag::RunEndEncoded, std::make_shared<const FieldPair>(
                                          FieldPair{std::move(run_ends), std::move(values)}));
}

Result<DataType> DataType::run_end_encoded(Field run_ends, Field values) {
  VORTHAL_TRY(RunEndType::check_run_ends(run_ends));
  return run_end_encoded_unchecked(std::move(run_ends), std::move(values));
}

DataType DataType::geometry(GeospatialParams params) {
  // Geometry edges are straight lines; keeping no algorithm makes two
  // geometries of one crs equal.
  params.edges = EdgeAlgorithm::Spherical;
  return DataType(Tag::Geometry, std::make_shared<const GeospatialParams>(std::move(params)));
}

DataType DataType::geography(GeospatialParams params) {
  return DataType(Tag::Geography, std::make_shared<const GeospatialParams>(std::move(params)));
}

// --- parameters ---------------------------------------------------------------

TimeUnit DataType::unit() const {
  VORTHAL_CHECK(tag_ == Tag::DateTime64 || tag_in(Tag::Time32, Tag::Interval),
                "a time unit is asked of a temporal datatype");
  return static_cast<TimeUnit>(small_);
}

std::uint32_t DataType::timezone() const {
  VORTHAL_CHECK(tag_ == Tag::DateTime64, "a time zone is asked of a datetime64 datatype");
  return param_;
}

std::uint32_t DataType::width() const {
  VORTHAL_CHECK(is_bounded(), "a width is asked of a fixed or sized layout");
  return param_;
}

std::int32_t DataType::length() const {
  VORTHAL_CHECK(tag_ == Tag::FixedSizeSerie, "a length is asked of a fixed_size_serie");
  return static_cast<std::int32_t>(param_);
}

std::optional<DecimalParams> DataType::as_decimal() const {
  if (!is_decimal()) return std::nullopt;
  return DecimalParams{small_, scale_,
                       static_cast<std::uint8_t>(static_cast<int>(tag_) -
                                                 static_cast<int>(Tag::Decimal32))};
}

UnionMode DataType::union_mode() const {
  VORTHAL_CHECK(tag_ == Tag::Union, "a union mode is asked of a union");
  return static_cast<UnionMode>(small_);
}

const Field& DataType::item() const {
  VORTHAL_CHECK(is_serie_layout(), "an item is asked of a serie layout");
  return payload<Field>();
}

std::span<const Field> DataType::children() const {
  VORTHAL_CHECK(tag_ == Tag::Struct, "children are asked of a struct");
  if (!payload_) return {};
  return payload<std::vector<Field>>();
}

std::span<const UnionMember> DataType::members() const {
  VORTHAL_CHECK(tag_ == Tag::Union, "members are asked of a union");
  if (!payload_) return {};
  return payload<std::vector<UnionMember>>();
}

const DataType& DataType::dictionary_key() const {
  VORTHAL_CHECK(tag_ == Tag::Dictionary, "a key is asked of a dictionary");
  return payload<DataTypePair>().key;
}

const DataType& DataType::dictionary_value() const {
  VORTHAL_CHECK(tag_ == Tag::Dictionary, "a value is asked of a dictionary");
  return payload<DataTypePair>().value;
}

const Field& DataType::entries() const {
  VORTHAL_CHECK(is_map(), "entries are asked of a map");
  return payload<Field>();
}

const Field& DataType::run_ends() const {
  VORTHAL_CHECK(tag_ == Tag::RunEndEncoded, "run ends are asked of a run-end encoding");
  return payload<FieldPair>().run_ends;
}

const Field& DataType::run_values() const {
  VORTHAL_CHECK(tag_ == Tag::RunEndEncoded, "values are asked of a run-end encoding");
  return payload<FieldPair>().values;
}

const GeospatialParams& DataType::geospatial() const {
  VORTHAL_CHECK(tag_ == Tag::Geometry || tag_ == Tag::Geography,
                "geospatial parameters are asked of a geometry or geography");
  return payload<GeospatialParams>();
}

std::vector<const Field*> DataType::child_fields() const {
  std::vector<const Field*> fields;
  switch (tag_) {
    case Tag::Serie:
    case Tag::SerieView:
    case Tag::FixedSizeSerie:
    case Tag::LargeSerie:
    case Tag::LargeSerieView:
      fields.push_back(&item());
      break;
    case Tag::Struct:
      fields.reserve(this->children().size());
      for (const Field& child : this->children()) fields.push_back(&child);
      break;
    case Tag::Union:
      fields.reserve(members().size());
      for (const UnionMember& member : members()) fields.push_back(&member.field);
      break;
    case Tag::Map:
    case Tag::SortedMap:
      fields.push_back(&entries());
      break;
    case Tag::RunEndEncoded:
      fields.push_back(&run_ends());
      fields.push_back(&run_values());
      break;
    default:
      break;
  }
  return fields;
}

// --- validation ---------------------------------------------------------------

Result<void> DataType::validate() const {
  switch (tag_) {
    case Tag::DateTime64:
    case Tag::Time32:
    case Tag::Time64:
    case Tag::Duration32:
    case Tag::Duration64:
    case Tag::Interval:
      return check_temporal_unit(*this);
    case Tag::FixedBinary:
    case Tag::SizedBinary:
    case Tag::FixedUtf8String:
    case Tag::SizedUtf8String:
    case Tag::FixedAsciiString:
    case Tag::SizedAsciiString:
    case Tag::FixedCp1252String:
    case Tag::SizedCp1252String:
      return check_width(*this);
    case Tag::Decimal32:
    case Tag::Decimal64:
    case Tag::Decimal128:
    case Tag::Decimal256:
      return check_decimal(*this);
    case Tag::Serie:
    case Tag::SerieView:
    case Tag::LargeSerie:
    case Tag::LargeSerieView:
      VORTHAL_TRY(check_field_name(item().name(), 0, "Serie"));
      return item().validate();
    case Tag::FixedSizeSerie:
      VORTHAL_TRY(check_serie_length(length()));
      VORTHAL_TRY(check_field_name(item().name(), 0, "Serie"));
      return item().validate();
    case Tag::Struct:
      VORTHAL_TRY(Structure::check_unique_names(children(), "Struct"));
      for (const Field& child : children()) VORTHAL_TRY(child.validate());
      return {};
    case Tag::Union:
      return UnionType::check_members(members(), true);
    case Tag::Dictionary:
      VORTHAL_TRY(DictionaryType::check_key(dictionary_key()));
      VORTHAL_TRY(dictionary_key().validate());
      return dictionary_value().validate();
    case Tag::Map:
    case Tag::SortedMap:
      VORTHAL_TRY(MapType::check_entries(entries()));
      VORTHAL_TRY(check_field_name(entries().name(), 0, "Map"));
      return entries().validate();
    case Tag::RunEndEncoded:
      VORTHAL_TRY(RunEndType::check_run_ends(run_ends()));
      VORTHAL_TRY(check_field_name(run_ends().name(), 0, "RunEndEncoded"));
      VORTHAL_TRY(check_field_name(run_values().name(), 1, "RunEndEncoded"));
      VORTHAL_TRY(run_ends().validate());
      return run_values().validate();
    default:
      return {};
  }
}

// --- equality -------------------------------------------------------------------

bool DataType::operator==(const DataType& other) const {
  if (tag_ != other.tag_ || small_ != other.small_ || scale_ != other.scale_ ||
      param_ != other.param_) {
    return false;
  }
  if (payload_ == other.payload_) return true;
  if (!payload_ || !other.payload_) return false;
  switch (tag_) {
    case Tag::Serie:
    case Tag::SerieView:
    case Tag::FixedSizeSerie:
    case Tag::LargeSerie:
    case Tag::LargeSerieView:
    case Tag::Map:
    case Tag::SortedMap:
      return payload<Field>() == other.payload<Field>();
    case Tag::Struct: {
      const auto& a = payload<std::vector<Field>>();
      const auto& b = other.payload<std::vector<Field>>();
      return a == b;
    }
    case Tag::Union:
      return payload<std::vector<UnionMember>>() == other.payload<std::vector<UnionMember>>();
    case Tag::Dictionary:
      return dictionary_key() == other.dictionary_key() &&
             dictionary_value() == other.dictionary_value();
    case Tag::RunEndEncoded:
      return run_ends() == other.run_ends() && run_values() == other.run_values();
    case Tag::Geometry:
    case Tag::Geography:
      return geospatial() == other.geospatial();
    default:
      return true;
  }
}

}  // namespace vorthal
