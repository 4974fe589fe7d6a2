#include "core/arrow/extension.h"

#include <arrow/util/key_value_metadata.h>
#include <gtest/gtest.h>

#include <string>

#include "core/datatype/datatype_id.h"
#include "core/datatype/field.h"
#include "core/error.h"

namespace vorthal::arrow_extension_test {
namespace {

using Tag = DataTypeTag;

std::string extension_text(const DataType& type) {
  auto extension = arrow_extension(type);
  if (!extension) return "none";
  return std::string(extension->name) + " " + extension->metadata;
}

TEST(ArrowExtensionTest, IdentitiesOfDatatypes) {
  const struct {
    DataType type;
    std::string_view text;
  } cases[] = {
      {DataType(Tag::Utf8String), "none"},
      {DataType(Tag::LargeUtf8String), "none"},
      {DataType(Tag::Utf8StringView), "none"},
      {DataType(Tag::LargeUtf8StringView),
       R"(vorthal.string {"layout":"large_utf8_view","charset":"utf-8"})"},
      {DataType::bounded(Tag::FixedAsciiString, 12),
       R"(vorthal.string {"layout":"fixed_ascii","charset":"us-ascii","fixed":12})"},
      {DataType::bounded(Tag::SizedCp1252String, 3),
       R"(vorthal.string {"layout":"sized_cp1252","charset":"windows-1252","max":3})"},
      {DataType(Tag::Binary), "none"},
      {DataType::bounded(Tag::FixedBinary, 4), "none"},
      {DataType(Tag::LargeBinaryView), R"(vorthal.bytes {"layout":"large_binary_view"})"},
      {DataType::bounded(Tag::SizedBinary, 64),
       R"(vorthal.bytes {"layout":"sized_binary","max":64})"},
      {DataType(Tag::Uuid), "arrow.uuid "},
      {DataType(Tag::Ccy), "vorthal.ccy "},
      {DataType(Tag::TimeInForce), "vorthal.timeinforce "},
      {DataType(Tag::MediaType), "vorthal.mediatype "},
      {DataType(Tag::Variant), "arrow.parquet.variant "},
      {DataType::geometry(), R"(geoarrow.wkb {"crs":"OGC:CRS84"})"},
      {DataType::geography({"EPSG:4326", EdgeAlgorithm::Spherical}),
       R"(geoarrow.wkb {"crs":"EPSG:4326","edges":"spherical"})"},
      {DataType::geometry({"a\"b", EdgeAlgorithm::Karney}), R"(geoarrow.wkb {"crs":"a\"b"})"},
      {*DataType::dictionary(DataType(Tag::Int32),
                             *DataType::dictionary(DataType(Tag::Int8), DataType(Tag::IsinCode))),
       "vorthal.isin "},
      {*DataType::dictionary(DataType(Tag::Int32), DataType(Tag::Utf8String)), "none"},
      {DataType::decimal_unchecked(Tag::Decimal128, 10, 2), "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type.to_string());
    EXPECT_EQ(extension_text(c.type), c.text);
  }
}

TEST(ArrowExtensionTest, SimpleExtensionNamesCarryNoMetadata) {
  const struct {
    std::string_view type;
    std::string_view name;
  } cases[] = {
      {"uuid", "arrow.uuid"},
      {"country", "vorthal.country"},
      {"ccy", "vorthal.ccy"},
      {"mic", "vorthal.mic"},
      {"cfi", "vorthal.cfi"},
      {"isin", "vorthal.isin"},
      {"side", "vorthal.side"},
      {"state", "vorthal.state"},
      {"timeinforce", "vorthal.timeinforce"},
      {"cusip", "vorthal.cusip"},
      {"sedol", "vorthal.sedol"},
      {"bloomberg", "vorthal.bloomberg"},
      {"figi", "vorthal.figi"},
      {"unit", "vorthal.unit"},
      {"version", "vorthal.version"},
      {"url", "vorthal.url"},
      {"urn", "vorthal.urn"},
      {"timezone", "vorthal.timezone"},
      {"mimetype", "vorthal.mimetype"},
      {"mediatype", "vorthal.mediatype"},
      {"variant", "arrow.parquet.variant"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    auto type = DataType::from_str(c.type);
    ASSERT_TRUE(type.ok()) << type.error().message();
    EXPECT_EQ(datatype_tag_name(type->tag()), c.type);
    EXPECT_EQ(extension_text(*type), std::string(c.name) + " ");
    // Through a dictionary too.
    EXPECT_EQ(extension_text(*DataType::dictionary(DataType(Tag::Int16), *type)),
              std::string(c.name) + " ");
  }
  // The datatypes that travel as their plain Arrow datatype.
  for (const std::string_view text :
       {"null", "boolean", "int8", "uint64", "float16", "float64", "decimal32(9,2)",
        "decimal256(76,2)", "datetime64(ns)", "date32", "date64", "time32(s)", "time64(ns)",
        "duration64(ms)", "interval", "binary", "large_binary", "binary_view", "fixed_binary(3)",
        "utf8", "large_utf8", "utf8_view", "serie<int32>", "serie_view<int32>",
        "fixed_size_serie<int32, 2>", "large_serie<int32>", "large_serie_view<int32>",
        "struct<a: int32>", "union<a: int32>", "map<utf8, int32>",
        "map<utf8, int32, keys_sorted=true>", "run_end_encoded<int32, utf8>"}) {
    SCOPED_TRACE(text);
    auto type = DataType::from_str(text);
    ASSERT_TRUE(type.ok()) << type.error().message();
    EXPECT_EQ(extension_text(*type), "none");
  }
}

TEST(ArrowExtensionTest, CallerSetEntriesConflictOnlyWithAnExtension) {
  const struct {
    DataType type;
    std::vector<std::string> keys;
    std::string_view outcome;
  } cases[] = {
      {DataType(Tag::Uuid), {}, "ARROW:extension:name=arrow.uuid ARROW:extension:metadata= "},
      {DataType(Tag::Int32), {"ARROW:extension:name"}, "ARROW:extension:name=v "},
      {DataType(Tag::Ccy),
       {"ARROW:extension:metadata"},
       "invalid metadata value for \"ARROW:extension:metadata\": expected no caller-set Arrow "
       "extension entry on a ccy field, got \"v\"; the datatype itself projects \"vorthal.ccy\""},
      {DataType(Tag::Ccy),
       {"ARROW:extension:metadata", "ARROW:extension:name"},
       "invalid metadata value for \"ARROW:extension:name\": expected no caller-set Arrow "
       "extension entry on a ccy field, got \"v\"; the datatype itself projects \"vorthal.ccy\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    arrow::KeyValueMetadata metadata;
    for (const auto& key : c.keys) metadata.Append(key, "v");
    auto applied = apply_extension_metadata(c.type, metadata);
    std::string outcome;
    if (applied.ok()) {
      for (std::int64_t i = 0; i < metadata.size(); ++i) {
        outcome += metadata.key(i) + "=" + metadata.value(i) + " ";
      }
    } else {
      outcome = applied.error().message();
    }
    EXPECT_EQ(outcome, c.outcome);
  }
}

std::string geoarrow_outcome(std::optional<std::string_view> text) {
  auto params = read_geoarrow_metadata(text);
  if (!params.ok()) return params.error().message();
  return params->crs + " " +
         (params->edges ? std::string(edge_algorithm_name(*params->edges)) : "planar");
}

TEST(ArrowExtensionTest, GeoArrowMetadata) {
  const struct {
    std::optional<std::string_view> text;
    std::string_view outcome;
  } cases[] = {
      {std::nullopt, "OGC:CRS84 planar"},
      {"", "OGC:CRS84 planar"},
      {"{}", "OGC:CRS84 planar"},
      {R"({"crs":null,"edges":"Spherical"})", "OGC:CRS84 spherical"},
      {R"({"crs":"EPSG:4326","edges":"karney","crs_type":"authority_code"})", "EPSG:4326 karney"},
      {R"({"crs":{"id":1}})",
       R"(invalid geospatial datatype: expected a JSON string "crs", got {"id":1})"},
      {R"({"crs":"","edges":"karney"})",
       "invalid geospatial datatype: expected a coordinate reference system name, got an empty "
       "string; omit it to fill the OGC:CRS84 default"},
      {R"([1, "x"])",
       "invalid geospatial datatype: expected a GeoArrow JSON metadata object, got [1,\"x\"]"},
      {R"({"edges":7})", R"(invalid geospatial datatype: expected a JSON string "edges", got 7)"},
      {R"({"edges":"planar"})",
       "invalid edge algorithm expression at byte 0: expected one of spherical, vincenty, "
       "thomas, andoyer, karney, got \"planar\""},
      {"{", "invalid geospatial datatype: expected a GeoArrow JSON metadata object, got "
            "unparsable JSON: expected an object key at byte 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    EXPECT_EQ(geoarrow_outcome(c.text), c.outcome);
  }
}

TEST(ArrowExtensionTest, CodeTypesByExtensionName) {
  EXPECT_EQ(code_type_from_extension_name("vorthal.figi"), DataType(Tag::FIGICode));
  EXPECT_EQ(code_type_from_extension_name("vorthal.unit"), DataType(Tag::Unit));
  EXPECT_EQ(code_type_from_extension_name("vorthal.version"), std::nullopt);
  EXPECT_EQ(code_type_from_extension_name("vorthal.currency"), std::nullopt);
}

}  // namespace
}  // namespace vorthal::arrow_extension_test
