#include <gtest/gtest.h>

#include <compare>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/datatype/datatype.h"
#include "core/datatype/datatype_id.h"
#include "core/datatype/field.h"
#include "core/error.h"
#include "core/metadata/field_metadata.h"
#include "core/temporal/timezone.h"

namespace vorthal::datatype_field_order_test {
namespace {

using Tag = DataTypeTag;

// A projection stand-in: the order and edit tests only look at whether the
// cell is filled, never at what it holds.
std::shared_ptr<const arrow::Field> order_projection_marker() {
  static int anchor = 0;
  return std::shared_ptr<const arrow::Field>(std::shared_ptr<int>(),
                                             reinterpret_cast<const arrow::Field*>(&anchor));
}

FieldMetadata order_metadata(std::vector<std::pair<std::string, std::string>> pairs) {
  Result<FieldMetadata> metadata = FieldMetadata::from_text_pairs(std::move(pairs));
  EXPECT_TRUE(metadata.ok());
  return std::move(metadata).value();
}

Field order_field(std::string name, DataType type, bool nullable = true) {
  return Field(std::move(name), std::move(type), nullable);
}

DataType order_type(Tag tag) { return DataType(tag); }

DataType order_datetime(TimeUnit unit, std::string_view zone) {
  return DataType::datetime64(unit, Timezone::from_str(zone).value().code());
}

DataType order_struct(std::vector<Field> children) {
  return DataType::struct_unchecked(std::move(children));
}

DataType order_union(UnionMode mode, std::vector<UnionMember> members) {
  return DataType::new_union_unvalidated(std::move(members), mode).value();
}

DataType order_decimal(std::uint8_t precision, std::int8_t scale) {
  return DataType::decimal_unchecked(Tag::Decimal128, precision, scale);
}

const char* order_name(std::strong_ordering order) {
  return order < 0 ? "less" : order > 0 ? "greater" : "equal";
}

// Checks a < b both ways round, and that neither equals the other.
void order_expect_datatype_less(const DataType& a, const DataType& b) {
  SCOPED_TRACE(a.debug() + " < " + b.debug());
  EXPECT_STREQ(order_name(a.cmp(b)), "less");
  EXPECT_STREQ(order_name(b.cmp(a)), "greater");
  EXPECT_FALSE(a == b);
}

void order_expect_field_less(const Field& a, const Field& b) {
  SCOPED_TRACE(a.debug() + " < " + b.debug());
  EXPECT_STREQ(order_name(a.cmp(b)), "less");
  EXPECT_STREQ(order_name(b.cmp(a)), "greater");
  EXPECT_FALSE(a == b);
}

TEST(DataTypeOrderTest, KindsFollowTheirOwnOrderNotTheCodes) {
  const DataType sorted_map = DataType::map_of(order_type(Tag::Int32), order_type(Tag::Utf8String),
                                               true)
                                  .value();
  const DataType map = DataType::map_of(order_type(Tag::Int32), order_type(Tag::Utf8String),
                                        false)
                           .value();
  const std::pair<DataType, DataType> cases[] = {
      {order_type(Tag::Int64), order_type(Tag::UInt8)},
      {order_type(Tag::Float64), DataType::datetime64(TimeUnit::Second, 1)},
      {order_type(Tag::Binary), order_type(Tag::Utf8String)},
      {DataType::bounded(Tag::SizedCp1252String, 1), order_type(Tag::Country)},
      {order_type(Tag::Uuid), order_type(Tag::Version)},
      {order_type(Tag::Version), order_struct({})},
      {order_type(Tag::Url), order_type(Tag::IsinCode)},
      {order_type(Tag::Utf8String), order_type(Tag::Url)},
      {order_type(Tag::FIGICode), sorted_map},
      {map, order_type(Tag::Variant)},
      {sorted_map, order_type(Tag::Unit)},
      {order_type(Tag::BloombergCode), order_type(Tag::Urn)},
      {DataType::geography(), order_type(Tag::Side)},
      {order_decimal(38, 0), map},
  };
  for (const auto& [less, greater] : cases) order_expect_datatype_less(less, greater);
}

TEST(DataTypeOrderTest, EveryKindHasItsPlaceInTheKindOrder) {
  // The whole kind order, least first; a kind with parameters is given the
  // text of one of its datatypes.
  const struct {
    std::string_view kind;
    std::string_view text;
  } order[] = {
      {"null", "null"}, {"boolean", "boolean"}, {"int8", "int8"}, {"int16", "int16"},
      {"int32", "int32"}, {"int64", "int64"}, {"uint8", "uint8"}, {"uint16", "uint16"},
      {"uint32", "uint32"}, {"uint64", "uint64"}, {"float16", "float16"},
      {"float32", "float32"}, {"float64", "float64"},
      {"datetime64", "datetime64(ns, \"UTC\")"}, {"date32", "date32"}, {"date64", "date64"},
      {"time32", "time32(s)"}, {"time64", "time64(ns)"}, {"duration32", "duration32(s)"},
      {"duration64", "duration64(ns)"}, {"interval", "interval"},
      {"binary", "binary"}, {"large_binary", "large_binary"}, {"binary_view", "binary_view"},
      {"large_binary_view", "large_binary_view"}, {"fixed_binary", "fixed_binary(4)"},
      {"sized_binary", "sized_binary(4)"},
      {"utf8", "utf8"}, {"large_utf8", "large_utf8"}, {"utf8_view", "utf8_view"},
      {"large_utf8_view", "large_utf8_view"}, {"fixed_utf8", "fixed_utf8(4)"},
      {"sized_utf8", "sized_utf8(4)"}, {"ascii", "ascii"}, {"large_ascii", "large_ascii"},
      {"ascii_view", "ascii_view"}, {"large_ascii_view", "large_ascii_view"},
      {"fixed_ascii", "fixed_ascii(4)"}, {"sized_ascii", "sized_ascii(4)"},
      {"cp1252", "cp1252"}, {"large_cp1252", "large_cp1252"}, {"cp1252_view", "cp1252_view"},
      {"large_cp1252_view", "large_cp1252_view"}, {"fixed_cp1252", "fixed_cp1252(4)"},
      {"sized_cp1252", "sized_cp1252(4)"},
      {"country", "country"}, {"ccy", "ccy"}, {"mic", "mic"}, {"cfi", "cfi"}, {"uuid", "uuid"},
      {"version", "version"},
      {"serie", "serie<int32>"}, {"serie_view", "serie_view<int32>"},
      {"fixed_size_serie", "fixed_size_serie<int32, 2>"}, {"large_serie", "large_serie<int32>"},
      {"large_serie_view", "large_serie_view<int32>"}, {"struct", "struct<a: int32>"},
      {"union", "union<a: int32>"}, {"dictionary", "dictionary<int32, utf8>"},
      {"decimal32", "decimal32(9, 2)"}, {"decimal64", "decimal64(18, 2)"},
      {"decimal128", "decimal128(38, 2)"}, {"decimal256", "decimal256(76, 2)"},
      {"map", "map<utf8, int32>"}, {"run_end_encoded", "run_end_encoded<int32, utf8>"},
      {"variant", "variant"}, {"geometry", "geometry"}, {"geography", "geography"},
      {"side", "side"}, {"state", "state"}, {"timeinforce", "timeinforce"}, {"url", "url"},
      {"isin", "isin"}, {"timezone", "timezone"}, {"mimetype", "mimetype"},
      {"mediatype", "mediatype"}, {"cusip", "cusip"}, {"sedol", "sedol"},
      {"bloomberg", "bloomberg"}, {"urn", "urn"}, {"figi", "figi"},
      {"sorted_map", "map<utf8, int32, keys_sorted=true>"}, {"unit", "unit"},
  };
  ASSERT_EQ(std::size(order), static_cast<std::size_t>(DATATYPE_TAG_COUNT));
  std::vector<DataType> types;
  for (const auto& entry : order) {
    auto type = DataType::from_str(entry.text);
    ASSERT_TRUE(type.ok()) << entry.text << ": " << type.error().message();
    ASSERT_EQ(datatype_tag_name(type->tag()), entry.kind) << entry.text;
    types.push_back(std::move(type).value());
  }
  for (std::size_t i = 0; i < types.size(); ++i) {
    for (std::size_t j = 0; j < types.size(); ++j) {
      SCOPED_TRACE(std::string(order[i].kind) + " against " + std::string(order[j].kind));
      EXPECT_STREQ(order_name(types[i].cmp(types[j])), order_name(i <=> j));
    }
  }
}

TEST(DataTypeOrderTest, ParametersOfOneKind) {
  const Field a = order_field("a", order_type(Tag::Int32));
  const Field b = order_field("b", order_type(Tag::Int32));
  const Field c = order_field("c", order_type(Tag::Int32));
  const std::pair<DataType, DataType> cases[] = {
      // The unit decides whatever the zones; equal units compare the zone
      // names by their bytes ('+' sorts before 'U').
      {order_datetime(TimeUnit::Millisecond, "UTC"),
       order_datetime(TimeUnit::Microsecond, "+01:00")},
      {order_datetime(TimeUnit::Microsecond, "+01:00"),
       order_datetime(TimeUnit::Microsecond, "UTC")},
      {order_datetime(TimeUnit::Microsecond, "NAIVE"),
       order_datetime(TimeUnit::Microsecond, "UTC")},
      {DataType::time32(TimeUnit::Second), DataType::time32(TimeUnit::Millisecond)},
      {DataType::interval(TimeUnit::YearMonth), DataType::interval(TimeUnit::MonthDayNano)},
      {DataType::bounded(Tag::FixedBinary, 3), DataType::bounded(Tag::FixedBinary, 4)},
      {order_decimal(10, -2), order_decimal(10, 2)},
      {order_decimal(9, 5), order_decimal(10, -2)},
      // A struct whose children are a prefix of another's is less; the
      // children compare in order.
      {order_struct({a, b}), order_struct({a, b, c})},
      {order_struct({a, b}), order_struct({b, a})},
      {order_struct({}), order_struct({a})},
      // Datatypes: the union mode first, then the members.
      {order_union(UnionMode::Sparse, {{0, c}}), order_union(UnionMode::Dense, {{0, a}})},
      {order_union(UnionMode::Dense, {{0, a}}), order_union(UnionMode::Dense, {{1, a}})},
      {order_union(UnionMode::Dense, {{0, a}}), order_union(UnionMode::Dense, {{0, b}})},
      {DataType::dictionary(order_type(Tag::Int8), order_type(Tag::Utf8String)).value(),
       DataType::dictionary(order_type(Tag::Int32), order_type(Tag::Binary)).value()},
      {DataType::dictionary(order_type(Tag::Int32), order_type(Tag::Binary)).value(),
       DataType::dictionary(order_type(Tag::Int32), order_type(Tag::Utf8String)).value()},
      {DataType::serie(a), DataType::serie(b)},
      {DataType::fixed_size_serie(b, 3).value(), DataType::fixed_size_serie(c, 2).value()},
      {DataType::fixed_size_serie(b, 2).value(), DataType::fixed_size_serie(b, 3).value()},
      {DataType::run_end_encoded(order_field("r", order_type(Tag::Int16), false), c).value(),
       DataType::run_end_encoded(order_field("r", order_type(Tag::Int32), false), a).value()},
      {DataType::geometry({"EPSG:4326"}), DataType::geometry({"OGC:CRS84"})},
      {DataType::geography({"OGC:CRS84", EdgeAlgorithm::Spherical}),
       DataType::geography({"OGC:CRS84", EdgeAlgorithm::Vincenty})},
  };
  for (const auto& [less, greater] : cases) order_expect_datatype_less(less, greater);

  EXPECT_EQ(order_struct({a, b}).cmp(order_struct({a, b})), std::strong_ordering::equal);
}

TEST(DataTypeOrderTest, ZonesThatShareANameStillDiffer) {
  // A name registered in the process may spell a zone that has a code of its
  // own; the two are different datatypes, so they must not compare equal.
  const Result<Timezone> registered = Timezone::intern("NAIVE");
  ASSERT_TRUE(registered.ok());
  ASSERT_GE(registered->code(), Timezone::FIRST_REGISTERED);
  const DataType naive = DataType::datetime64(TimeUnit::Second, Timezone::NAIVE.code());
  const DataType spelled = DataType::datetime64(TimeUnit::Second, registered->code());
  order_expect_datatype_less(naive, spelled);
}

TEST(FieldOrderTest, NameThenParametersThenNullabilityThenDictionaryThenMetadata) {
  const DataType utf8 = order_type(Tag::Utf8String);
  const DataType dictionary =
      DataType::dictionary(order_type(Tag::Int32), order_type(Tag::Utf8String)).value();
  const auto dictionary_field = [&](std::int64_t id, bool ordered) {
    Field field = order_field("d", dictionary);
    EXPECT_TRUE(field.set_dictionary_options(id, ordered).ok());
    return field;
  };
  const auto with_metadata = [&](std::vector<std::pair<std::string, std::string>> pairs) {
    return Field::from_parts("m", utf8, true, order_metadata(std::move(pairs)));
  };
  const Field a = order_field("a", order_type(Tag::Int32));
  const Field z = order_field("z", order_type(Tag::Int32));
  const std::pair<Field, Field> cases[] = {
      // Names decide first, across kinds too.
      {order_field("a", utf8), order_field("b", order_type(Tag::Null))},
      {order_field("a", utf8), order_field("ab", utf8)},
      {order_field("z", utf8), order_field("\xC3\xA9", utf8)},  // bytes compare unsigned
      // Same name, other kinds: the kind order.
      {order_field("x", order_type(Tag::Int64)), order_field("x", order_type(Tag::UInt8))},
      // The datatype's parameters before nullability.
      {order_field("x", DataType::bounded(Tag::FixedBinary, 2), true),
       order_field("x", DataType::bounded(Tag::FixedBinary, 3), false)},
      {order_field("x", utf8, false), order_field("x", utf8, true)},
      // Union fields: the members before the mode.
      {order_field("u", order_union(UnionMode::Dense, {{0, a}})),
       order_field("u", order_union(UnionMode::Sparse, {{0, z}}))},
      {order_field("u", order_union(UnionMode::Sparse, {{0, a}})),
       order_field("u", order_union(UnionMode::Dense, {{0, a}}))},
      // Dictionary options: the id (signed), then the ordered flag.
      {dictionary_field(-1, true), dictionary_field(0, false)},
      {dictionary_field(7, false), dictionary_field(7, true)},
      // Metadata last, entry by entry.
      {with_metadata({{"a", "1"}}), with_metadata({{"a", "1"}, {"b", "2"}})},
      {with_metadata({{"a", "1"}}), with_metadata({{"a", "2"}})},
      {with_metadata({}), with_metadata({{"a", "1"}})},
  };
  for (const auto& [less, greater] : cases) order_expect_field_less(less, greater);
}

TEST(FieldOrderTest, CompareFieldListsIsLexicographic) {
  const Field a = order_field("a", order_type(Tag::Int32));
  const Field b = order_field("b", order_type(Tag::Int32));
  const std::vector<Field> only_a{a};
  const std::vector<Field> a_b{a, b};
  const std::vector<Field> only_b{b};
  EXPECT_EQ(compare_field_lists(only_a, a_b), std::strong_ordering::less);
  EXPECT_EQ(compare_field_lists(only_b, a_b), std::strong_ordering::greater);
  EXPECT_EQ(compare_field_lists(a_b, std::vector<Field>{a, b}), std::strong_ordering::equal);
  EXPECT_EQ(compare_field_lists({}, {}), std::strong_ordering::equal);
}

// --- The order is total: a property test over random values ----------------

class OrderRandomModel {
 public:
  explicit OrderRandomModel(std::uint32_t seed) : random_(seed) {}

  DataType datatype(int depth) {
    // Now and then a copy of an earlier value, which shares its payloads.
    if (!types_.empty() && pick(6) == 0) return types_[pick(types_.size())];
    DataType type = fresh_datatype(depth);
    types_.push_back(type);
    return type;
  }

  Field field(int depth) {
    static const std::vector<std::pair<std::string, std::string>> METADATA[] = {
        {}, {{"x", "1"}}, {{"x", "2"}}, {{"x", "1"}, {"y", "1"}}};
    Field field = Field::from_parts(pick(2) == 0 ? "a" : "b", datatype(depth), pick(2) == 0,
                                    order_metadata(METADATA[pick(4)]));
    if (field.datatype().tag() == Tag::Dictionary) {
      EXPECT_TRUE(field.set_dictionary_options(static_cast<std::int64_t>(pick(2)) - 1,
                                               pick(2) == 0)
                      .ok());
    }
    return field;
  }

 private:
  std::size_t pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

  DataType fresh_datatype(int depth) {
    const std::size_t kinds = depth >= 2 ? 13 : 20;
    switch (pick(kinds)) {
      case 0: return DataType(Tag::Null);
      case 1: return DataType(Tag::Int64);
      case 2: return DataType(Tag::UInt8);
      case 3: return DataType(Tag::Utf8String);
      case 4: return DataType(Tag::IsinCode);
      case 5: return DataType(Tag::Url);
      case 6: {
        const std::uint32_t zones[] = {Timezone::NAIVE.code(), Timezone::UTC.code(),
                                       Timezone::ZERO_OFFSET + 60};
        return DataType::datetime64(pick(2) == 0 ? TimeUnit::Millisecond : TimeUnit::Microsecond,
                                    zones[pick(3)]);
      }
      case 7: return DataType::time32(pick(2) == 0 ? TimeUnit::Second : TimeUnit::Millisecond);
      case 8: return DataType::bounded(Tag::FixedBinary, 1 + static_cast<std::uint32_t>(pick(2)));
      case 9:
        return DataType::bounded(Tag::SizedUtf8String, 1 + static_cast<std::uint32_t>(pick(2)));
      case 10:
        return DataType::decimal_unchecked(Tag::Decimal128, pick(2) == 0 ? 9 : 10,
                                           pick(2) == 0 ? -1 : 1);
      case 11: return DataType::geometry({pick(2) == 0 ? "OGC:CRS84" : "EPSG:4326"});
      case 12:
        return DataType::geography(
            {"OGC:CRS84", pick(2) == 0 ? EdgeAlgorithm::Spherical : EdgeAlgorithm::Vincenty});
      case 13: return DataType::serie(field(depth + 1));
      case 14:
        return DataType::fixed_size_serie(field(depth + 1), 1 + static_cast<std::int32_t>(pick(2)))
            .value();
      case 15: {
        std::vector<Field> children;
        for (std::size_t i = pick(3); i > 0; --i) children.push_back(field(depth + 1));
        return DataType::struct_unchecked(std::move(children));
      }
      case 16: {
        std::vector<UnionMember> members;
        const std::size_t count = pick(3);
        for (std::size_t i = 0; i < count; ++i) {
          Field member = field(depth + 1);
          member.set_name(i == 0 ? "a" : "b");
          members.push_back({static_cast<std::int8_t>(i + pick(2)), std::move(member)});
        }
        if (count == 2 && members[0].type_id == members[1].type_id) members[1].type_id += 1;
        return DataType::new_union_unvalidated(std::move(members),
                                               pick(2) == 0 ? UnionMode::Sparse : UnionMode::Dense)
            .value();
      }
      case 17:
        return DataType::dictionary(DataType(pick(2) == 0 ? Tag::Int8 : Tag::Int32),
                                    datatype(depth + 1))
            .value();
      case 18:
        return DataType::map_of(DataType(pick(2) == 0 ? Tag::Int64 : Tag::Utf8String),
                                datatype(depth + 1), pick(2) == 0)
            .value();
      default:
        return DataType::run_end_encoded(
                   Field("run_ends", DataType(pick(2) == 0 ? Tag::Int16 : Tag::Int32), false),
                   field(depth + 1))
            .value();
    }
  }

  std::mt19937 random_;
  std::vector<DataType> types_;
};

std::strong_ordering order_reversed(std::strong_ordering order) { return 0 <=> order; }

// cmp must be antisymmetric, transitive and answer equal exactly when ==
// holds, on every pair and triple of the values.
template <class T>
void order_expect_total(const std::vector<T>& values) {
  std::vector<std::vector<std::strong_ordering>> orders(values.size());
  std::size_t equal_pairs = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    for (std::size_t j = 0; j < values.size(); ++j) {
      const std::strong_ordering order = values[i].cmp(values[j]);
      orders[i].push_back(order);
      if (i < j && order == 0) ++equal_pairs;
      if ((order == 0) != (values[i] == values[j])) {
        ADD_FAILURE() << "cmp and == disagree: " << values[i].debug() << " vs "
                      << values[j].debug();
        return;
      }
    }
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    for (std::size_t j = 0; j < values.size(); ++j) {
      if (orders[j][i] != order_reversed(orders[i][j])) {
        ADD_FAILURE() << "not antisymmetric: " << values[i].debug() << " vs "
                      << values[j].debug();
        return;
      }
    }
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    for (std::size_t j = 0; j < values.size(); ++j) {
      for (std::size_t k = 0; k < values.size(); ++k) {
        if (orders[i][j] <= 0 && orders[j][k] <= 0 && !(orders[i][k] <= 0)) {
          ADD_FAILURE() << "not transitive: " << values[i].debug() << ", " << values[j].debug()
                        << ", " << values[k].debug();
          return;
        }
      }
    }
  }
  // The domains are small on purpose: some values must meet their equals.
  EXPECT_GT(equal_pairs, 0u);
}

TEST(OrderPropertyTest, DataTypeOrderIsTotalAndMatchesEquality) {
  OrderRandomModel model(20240611);
  std::vector<DataType> types;
  for (int i = 0; i < 300; ++i) types.push_back(model.datatype(0));
  order_expect_total(types);
}

TEST(OrderPropertyTest, FieldOrderIsTotalAndMatchesEquality) {
  OrderRandomModel model(7);
  std::vector<Field> fields;
  for (int i = 0; i < 300; ++i) fields.push_back(model.field(0));
  order_expect_total(fields);
}

// --- In-place edits ----------------------------------------------------------

TEST(FieldEditTest, SetNullableDropsTheProjectionOnlyOnChange) {
  Field field = order_field("x", order_type(Tag::Int32), true);
  field.projection().fill(order_projection_marker());
  field.set_nullable(true);
  EXPECT_NE(field.projection().get(), nullptr);
  field.set_nullable(false);
  EXPECT_EQ(field.projection().get(), nullptr);
  EXPECT_FALSE(field.nullable());
}

TEST(FieldEditTest, RemoveMetadataByCanonicalKey) {
  const FieldMetadata shared = order_metadata({{"FIX:tag", "35"}, {"display", "Tag"}});
  Field field = Field::from_parts("x", order_type(Tag::Int32), true, shared);
  field.projection().fill(order_projection_marker());

  // An absent key answers nothing, changes nothing, keeps the projection.
  EXPECT_EQ(field.remove_metadata("FIX:counter"), std::nullopt);
  EXPECT_NE(field.projection().get(), nullptr);
  EXPECT_TRUE(field.metadata().same_instance(shared));

  // Keys are found in their canonical form; the shared map is not touched.
  EXPECT_EQ(field.remove_metadata("fix:tag"), "35");
  EXPECT_EQ(field.projection().get(), nullptr);
  EXPECT_EQ(field.metadata().size(), 1u);
  EXPECT_EQ(field.metadata().get("display"), "Tag");
  EXPECT_EQ(shared.size(), 2u);

  // The last key gone, the field holds the shared empty metadata.
  EXPECT_EQ(field.remove_metadata("display"), "Tag");
  EXPECT_TRUE(field.metadata().same_instance(FieldMetadata()));
}

TEST(FieldEditTest, WithCheckedDatatypeCarriesDictionaryOptionsOnlyBetweenDictionaries) {
  const DataType dictionary =
      DataType::dictionary(order_type(Tag::Int32), order_type(Tag::Utf8String)).value();
  const DataType other_dictionary =
      DataType::dictionary(order_type(Tag::Int8), order_type(Tag::Binary)).value();
  const FieldMetadata metadata = order_metadata({{"FIX:tag", "35"}});
  Field field = Field::from_parts("x", dictionary, false, metadata);
  ASSERT_TRUE(field.set_dictionary_options(7, true).ok());
  field.projection().fill(order_projection_marker());

  ASSERT_TRUE(field.with_checked_datatype(other_dictionary).ok());
  EXPECT_EQ(field.datatype(), other_dictionary);
  EXPECT_EQ(field.dictionary_id(), 7);
  EXPECT_TRUE(field.dictionary_ordered());
  EXPECT_EQ(field.projection().get(), nullptr);
  EXPECT_EQ(field.name(), "x");
  EXPECT_FALSE(field.nullable());
  EXPECT_TRUE(field.metadata().same_instance(metadata));

  ASSERT_TRUE(field.with_checked_datatype(order_type(Tag::Int32)).ok());
  EXPECT_EQ(field.dictionary_id(), 0);
  EXPECT_FALSE(field.dictionary_ordered());

  ASSERT_TRUE(field.with_checked_datatype(dictionary).ok());
  EXPECT_EQ(field.dictionary_id(), 0);
  EXPECT_FALSE(field.dictionary_ordered());
}

TEST(FieldEditTest, WithCheckedDatatypeRefusalLeavesTheFieldAsItWas) {
  Field field = order_field("x", order_type(Tag::Utf8String));
  field.projection().fill(order_projection_marker());
  const Field before = field;
  const Result<void> refused = field.with_checked_datatype(DataType::bounded(Tag::FixedBinary, 0));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind(), ErrorKind::InvalidDataType);
  EXPECT_EQ(refused.error().message(),
            "invalid bytes datatype: expected a width of at least one byte, got 0");
  EXPECT_EQ(field.cmp(before), std::strong_ordering::equal);
  EXPECT_NE(field.projection().get(), nullptr);
}

}  // namespace
}  // namespace vorthal::datatype_field_order_test
