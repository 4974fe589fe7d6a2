#include "core/datatype/datatype_id.h"

#include <gtest/gtest.h>

#include <set>

#include "core/error.h"

namespace vorthal::datatype_datatype_id_test {
namespace {

TEST(DataTypeIdTest, EveryVariantHasADistinctAssignedCode) {
  std::set<std::uint8_t> codes;
  std::set<std::string_view> names;
  for (int tag = 0; tag < DATATYPE_TAG_COUNT; ++tag) {
    const DataTypeId id = datatype_id_of(static_cast<DataTypeTag>(tag));
    codes.insert(id.code());
    names.insert(id.name());
  }
  EXPECT_EQ(codes.size(), 83u);
  EXPECT_EQ(names.size(), 83u);
  EXPECT_FALSE(codes.contains(0x15));  // int128 and uint128 name scalar kinds only
  EXPECT_FALSE(codes.contains(0x1D));
}

TEST(DataTypeIdTest, CodesNamesAndKinds) {
  const struct {
    DataTypeTag tag;
    std::uint8_t code;
    std::string_view name;
    DataTypeKind kind;
  } cases[] = {
      {DataTypeTag::Null, 0x00, "null", DataTypeKind::Null},
      {DataTypeTag::UInt64, 0x1C, "uint64", DataTypeKind::Integer},
      {DataTypeTag::Decimal32, 0x29, "decimal32", DataTypeKind::Decimal},
      {DataTypeTag::Interval, 0x38, "interval", DataTypeKind::Temporal},
      {DataTypeTag::SizedBinary, 0x46, "sized_binary", DataTypeKind::Bytes},
      {DataTypeTag::LargeCp1252StringView, 0x60, "large_cp1252_view", DataTypeKind::Text},
      {DataTypeTag::MediaType, 0x68, "mediatype", DataTypeKind::Text},
      {DataTypeTag::IsinCode, 0x78, "isin", DataTypeKind::Code},
      {DataTypeTag::Unit, 0x7D, "unit", DataTypeKind::Code},
      {DataTypeTag::Uuid, 0x81, "uuid", DataTypeKind::Uuid},
      {DataTypeTag::SerieView, 0x93, "serie_view", DataTypeKind::Nested},
      {DataTypeTag::Variant, 0x9C, "variant", DataTypeKind::Nested},
      {DataTypeTag::Geography, 0xB2, "geography", DataTypeKind::Geospatial},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DataTypeId id = datatype_id_of(c.tag);
    EXPECT_EQ(id.code(), c.code);
    EXPECT_EQ(id.name(), c.name);
    EXPECT_EQ(id.kind(), c.kind);
  }
  // A string leaf in the 0x6 nibble is still text, never a "grammar text".
  EXPECT_FALSE(datatype_id_of(DataTypeTag::LargeCp1252StringView).is_integer());
  EXPECT_TRUE(DataTypeId(DataTypeId::Int128).is_integer());
}

TEST(DataTypeIdTest, FromStr) {
  const struct {
    std::string_view text;
    std::optional<std::uint8_t> code;
  } cases[] = {
      {"INT32", 0x13},          {"Large_Utf8", 0x52},      {"int128", 0x15},
      {"List", 0x91},           {"fixed_size_list", 0x95}, {"LARGE_LIST_VIEW", 0x94},
      {"largeutf8", std::nullopt}, {"int_32", std::nullopt}, {" int32", std::nullopt},
      {"lists", std::nullopt},  {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto id = DataTypeId::from_str(c.text);
    if (c.code) {
      ASSERT_TRUE(id.ok());
      EXPECT_EQ(id->code(), *c.code);
    } else {
      ASSERT_FALSE(id.ok());
      EXPECT_EQ(id.error().kind(), ErrorKind::UnknownDataType);
    }
  }
}

TEST(DataTypeIdTest, UnionModesAndKindsFromStr) {
  EXPECT_EQ(*union_mode_from_str(" Dense "), UnionMode::Dense);
  EXPECT_EQ(*union_mode_from_str("\u3000sparse\n"), UnionMode::Sparse);
  EXPECT_EQ(union_mode_from_str("mixed").error().message(),
            "invalid union mode expression at byte 0: expected one of sparse, dense, got mixed");
  EXPECT_EQ(*datatype_kind_from_str("Floating"), DataTypeKind::Floating);
  EXPECT_FALSE(datatype_kind_from_str(" floating").ok());
  EXPECT_EQ(datatype_kind_from_str("float").error().message(),
            "invalid datatype kind expression at byte 0: expected one of null, boolean, integer, "
            "floating, decimal, temporal, text, code, bytes, nested, geospatial, uuid, got float");
}

}  // namespace
}  // namespace vorthal::datatype_datatype_id_test
