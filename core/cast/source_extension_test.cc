#include "core/cast/source_extension.h"

#include <arrow/type.h>
#include <arrow/util/key_value_metadata.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/error.h"

namespace vorthal::cast_source_extension_test {
namespace {

using Tag = DataTypeTag;
using Kind = SourceExtension::Kind;

std::shared_ptr<arrow::KeyValueMetadata> entries(
    std::vector<std::pair<std::string, std::string>> pairs) {
  auto metadata = std::make_shared<arrow::KeyValueMetadata>();
  for (auto& [key, value] : pairs) metadata->Append(key, value);
  return metadata;
}

std::shared_ptr<arrow::KeyValueMetadata> extension(std::string name,
                                                   std::optional<std::string> document) {
  auto metadata = entries({{"ARROW:extension:name", std::move(name)}});
  if (document) metadata->Append("ARROW:extension:metadata", *document);
  return metadata;
}

std::shared_ptr<arrow::DataType> variant_storage() {
  return arrow::struct_({arrow::field("metadata", arrow::binary(), false),
                         arrow::field("value", arrow::binary())});
}

// The reading as text: the kind and its datatype or geo parameters, or the
// error's message.
std::string reading(const std::shared_ptr<arrow::DataType>& source,
                    const std::shared_ptr<arrow::KeyValueMetadata>& metadata) {
  const PathNode root = PathNode::root();
  const PathNode path = root.member("col");
  Result<SourceExtension> read = read_source_extension(*source, metadata.get(), path);
  if (!read.ok()) return read.error().message();
  static constexpr std::string_view KINDS[] = {"none", "geo",    "variant", "code",
                                               "string", "bytes", "uuid",   "location"};
  std::string text(KINDS[static_cast<int>(read->kind)]);
  if (read->datatype) text += " " + read->datatype->to_string();
  if (read->kind == Kind::Geo) {
    text += " " + read->geo.crs + " ";
    text += read->geo.edges ? edge_algorithm_name(*read->geo.edges) : "planar";
  }
  return text;
}

TEST(SourceExtensionTest, ReadsExtensionsOverTheStorageTheyRequire) {
  const struct {
    std::shared_ptr<arrow::DataType> source;
    std::shared_ptr<arrow::KeyValueMetadata> metadata;
    std::string_view expected;
    bool prefix = false;  // the message goes on with the reader's detail
  } cases[] = {
      // No metadata, no name, or an unknown name: the plain storage.
      {arrow::utf8(), nullptr, "none"},
      {arrow::utf8(), entries({}), "none"},
      {arrow::utf8(), entries({{"comment", "x"}}), "none"},
      {arrow::utf8(), extension("acme.thing", std::nullopt), "none"},
      // Retired name, whatever the storage and metadata.
      {arrow::int64(), extension("vorthal.currency", "{}"),
       "invalid metadata value for \"ARROW:extension:name\": Arrow field \"$.col\" uses retired "
       "extension \"vorthal.currency\"; expected \"vorthal.ccy\""},
      // uuid: FixedSizeBinary(16) and blank metadata only.
      {arrow::fixed_size_binary(16), extension("arrow.uuid", std::nullopt), "uuid"},
      {arrow::fixed_size_binary(16), extension("arrow.uuid", ""), "uuid"},
      {arrow::fixed_size_binary(16), extension("arrow.uuid", "{}"), "none"},
      {arrow::fixed_size_binary(8), extension("arrow.uuid", std::nullopt), "none"},
      // geoarrow.wkb: Binary exactly; its metadata read whole.
      {arrow::binary(), extension("geoarrow.wkb", std::nullopt), "geo OGC:CRS84 planar"},
      {arrow::binary(), extension("geoarrow.wkb", R"({"crs":"EPSG:4326","edges":"karney"})"),
       "geo EPSG:4326 karney"},
      {arrow::large_binary(), extension("geoarrow.wkb", "not json"), "none"},
      {arrow::binary_view(), extension("geoarrow.wkb", std::nullopt), "none"},
      {arrow::binary(), extension("geoarrow.wkb", "{\"crs\":"),
       "invalid metadata value for \"ARROW:extension:metadata\": invalid geospatial datatype: "
       "expected a GeoArrow JSON metadata object, got unparsable JSON: ", true},
      // variant: a valid storage struct and blank metadata.
      {variant_storage(), extension("arrow.parquet.variant", std::nullopt), "variant"},
      {variant_storage(), extension("arrow.parquet.variant", "{}"), "none"},
      {arrow::struct_({arrow::field("value", arrow::binary())}),
       extension("arrow.parquet.variant", std::nullopt), "none"},
      // Locations: Utf8 exactly, blank metadata.
      {arrow::utf8(), extension("vorthal.url", std::nullopt), "location url"},
      {arrow::utf8(), extension("vorthal.mediatype", ""), "location mediatype"},
      {arrow::large_utf8(), extension("vorthal.url", std::nullopt), "none"},
      {arrow::utf8(), extension("vorthal.url", "{}"), "none"},
      // Codes: Utf8 exactly, blank metadata, exact names.
      {arrow::utf8(), extension("vorthal.isin", std::nullopt), "code isin"},
      {arrow::utf8(), extension("vorthal.unit", std::nullopt), "code unit"},
      {arrow::utf8_view(), extension("vorthal.isin", std::nullopt), "none"},
      {arrow::utf8(), extension("vorthal.ISIN", std::nullopt), "none"},
      {arrow::utf8(), extension("vorthal.isin", "x"), "none"},
      // Byte layouts: present metadata, storage of the layout.
      {arrow::binary(), extension("vorthal.bytes", R"({"layout":"sized_binary","max":8})"),
       "bytes sized_binary(8)"},
      {arrow::binary_view(), extension("vorthal.bytes", R"({"layout":"large_binary_view"})"),
       "bytes large_binary_view"},
      {arrow::large_binary(), extension("vorthal.bytes", R"({"layout":"sized_binary","max":8})"),
       "none"},
      {arrow::binary(), extension("vorthal.bytes", std::nullopt), "none"},
      {arrow::binary(), extension("vorthal.bytes", ""),
       "invalid metadata value for \"ARROW:extension:metadata\": invalid bytes datatype: "
       "expected bytes parameters, got ", true},
      {arrow::fixed_size_binary(1),
       extension("vorthal.bytes", R"({"layout":"fixed_binary","fixed":0})"),
       "invalid bytes datatype: expected a width of at least one byte, got 0"},
      // String layouts: present metadata, storage of the leaf.
      {arrow::utf8(), extension("vorthal.string", R"({"layout":"ascii","charset":"us-ascii"})"),
       "string ascii"},
      {arrow::fixed_size_binary(4),
       extension("vorthal.string",
                 R"({"layout":"fixed_cp1252","charset":"windows-1252","fixed":4})"),
       "string fixed_cp1252(4)"},
      {arrow::utf8(), extension("vorthal.string", R"({"layout":"cp1252"})"), "none"},
      {arrow::utf8(), extension("vorthal.string", std::nullopt), "none"},
      {arrow::utf8(), extension("vorthal.string", "[1]"),
       "invalid metadata value for \"ARROW:extension:metadata\": ", true},
      {arrow::utf8(), extension("vorthal.string", R"({"layout":"sized_ascii","max":0})"),
       "invalid string datatype: expected a width of at least one byte, got 0"},
      // A dictionary: the rules test its value datatype; its key must convert.
      {arrow::dictionary(arrow::int32(), arrow::utf8()), extension("vorthal.version", std::nullopt),
       "location version"},
      {arrow::dictionary(arrow::int8(), arrow::fixed_size_binary(16)),
       extension("arrow.uuid", std::nullopt), "uuid"},
      {arrow::dictionary(arrow::int32(), arrow::utf8()), nullptr, "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source->ToString() +
                 (c.metadata ? " " + c.metadata->ToString() : std::string(" (none)")));
    const std::string outcome = reading(c.source, c.metadata);
    if (c.prefix) {
      EXPECT_TRUE(outcome.starts_with(c.expected)) << outcome;
    } else {
      EXPECT_EQ(outcome, c.expected);
    }
  }
}

TEST(SourceExtensionTest, ReadingFailuresKeepTheirKinds) {
  const PathNode root = PathNode::root();
  auto kind_of = [&](const std::shared_ptr<arrow::DataType>& source,
                     const std::shared_ptr<arrow::KeyValueMetadata>& metadata) {
    Result<SourceExtension> read = read_source_extension(*source, metadata.get(), root);
    EXPECT_FALSE(read.ok());
    return read.ok() ? ErrorKind::Absent : read.error().kind();
  };
  EXPECT_EQ(kind_of(arrow::binary(), extension("vorthal.currency", std::nullopt)),
            ErrorKind::InvalidMetadataValue);
  EXPECT_EQ(kind_of(arrow::binary(), extension("geoarrow.wkb", R"({"edges":"flat"})")),
            ErrorKind::InvalidMetadataValue);
  EXPECT_EQ(kind_of(arrow::fixed_size_binary(3),
                    extension("vorthal.bytes", R"({"layout":"fixed_binary","fixed":0})")),
            ErrorKind::InvalidDataType);
}

TEST(SourceExtensionTest, RefusesTargetsTheExtensionCannotReach) {
  auto location = [](Tag tag) {
    return SourceExtension{Kind::Location, DataType(tag), {}};
  };
  auto geo = [](std::string crs, std::optional<EdgeAlgorithm> edges) {
    return SourceExtension{Kind::Geo, std::nullopt, GeoArrowParams{std::move(crs), edges}};
  };
  auto geometry = [](std::string crs) { return DataType::geometry(GeospatialParams{crs}); };
  auto geography = [](EdgeAlgorithm edges) {
    return DataType::geography(GeospatialParams{"OGC:CRS84", edges});
  };
  const DataType dictionary_of_url =
      *DataType::dictionary(DataType(Tag::Int32), DataType(Tag::Url));
  const DataType dictionary_of_cp1252 =
      *DataType::dictionary(DataType(Tag::Int32), DataType(Tag::Cp1252String));
  const struct {
    SourceExtension extension;
    DataType target;
    std::string_view refusal;  // empty: accepted
  } cases[] = {
      {location(Tag::Url), DataType(Tag::Url), ""},
      {location(Tag::Url), DataType(Tag::LargeUtf8String), ""},
      {location(Tag::Url), DataType::bounded(Tag::SizedAsciiString, 9), ""},
      {location(Tag::Url), DataType(Tag::Cp1252String),
       "url: casting url to cp1252 is not supported"},
      {location(Tag::Timezone), DataType(Tag::Urn),
       "timezone: casting timezone to urn is not supported"},
      {location(Tag::Version), DataType(Tag::Binary),
       "version: casting version to binary is not supported"},
      // A dictionary's extension meets the dictionary's values.
      {location(Tag::Url), dictionary_of_url, ""},
      {location(Tag::Url), dictionary_of_cp1252,
       "url: casting url to cp1252 is not supported"},
      {SourceExtension{Kind::Variant, std::nullopt, {}}, DataType(Tag::Variant), ""},
      {SourceExtension{Kind::Variant, std::nullopt, {}}, DataType(Tag::Utf8String),
       "variant: casting variant to utf8: a variant column holds the variant encoding of each "
       "value, which `Variant::scalar` reads"},
      {geo("OGC:CRS84", std::nullopt), DataType(Tag::Binary), ""},
      {geo("OGC:CRS84", std::nullopt), geometry("OGC:CRS84"), ""},
      {geo("OGC:CRS84", std::nullopt), geometry("ogc:crs84"),
       "geometry: expected CRS \"ogc:crs84\", got CRS \"OGC:CRS84\"; a CRS change is a "
       "coordinate transformation, not a schema cast"},
      {geo("OGC:CRS84", EdgeAlgorithm::Vincenty), geometry("OGC:CRS84"),
       "geometry: expected planar geometry edges, got geography vincenty edges; the edge "
       "interpretation change is a value transformation, not a schema cast"},
      {geo("OGC:CRS84", std::nullopt), geography(EdgeAlgorithm::Spherical),
       "geography: expected geography spherical edges, got planar geometry edges; the edge "
       "interpretation change is a value transformation, not a schema cast"},
      {geo("OGC:CRS84", EdgeAlgorithm::Thomas), geography(EdgeAlgorithm::Karney),
       "geography: expected geography karney edges, got thomas edges; the edge interpretation "
       "change is a value transformation, not a schema cast"},
      {geo("OGC:CRS84", EdgeAlgorithm::Karney), geography(EdgeAlgorithm::Karney), ""},
      {SourceExtension{Kind::Code, DataType(Tag::IsinCode), {}}, DataType(Tag::Int32), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.to_string());
    Result<void, CastError> checked = check_source_extension(c.extension, c.target);
    if (c.refusal.empty()) {
      EXPECT_TRUE(checked.ok()) << checked.error().message();
      continue;
    }
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(checked.error().kind(), CastError::Kind::Unsupported);
    EXPECT_EQ(std::string(checked.error().datatype()) + ": " + checked.error().detail(),
              c.refusal);
  }
}

}  // namespace
}  // namespace vorthal::cast_source_extension_test
