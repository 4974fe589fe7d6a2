#include "core/arrow/extension.h"

#include <arrow/extension_type.h>
#include <arrow/util/key_value_metadata.h>

#include <array>

#include "core/datatype/string_parameters.h"
#include "core/json/json_tree.h"
#include "core/quoted.h"
#include "core/string/escape.h"

namespace vorthal {
namespace {

using Tag = DataTypeTag;

struct NamedExtension {
  Tag tag;
  std::string_view name;
};

// The extensions without parameters, by datatype.
constexpr std::array<NamedExtension, 21> PLAIN_EXTENSIONS{{
    {Tag::Country, "vorthal.country"},
    {Tag::Ccy, "vorthal.ccy"},
    {Tag::MicCode, "vorthal.mic"},
    {Tag::CfiCode, "vorthal.cfi"},
    {Tag::IsinCode, "vorthal.isin"},
    {Tag::Side, "vorthal.side"},
    {Tag::State, "vorthal.state"},
    {Tag::TimeInForce, "vorthal.timeinforce"},
    {Tag::CusipCode, "vorthal.cusip"},
    {Tag::SedolCode, "vorthal.sedol"},
    {Tag::BloombergCode, "vorthal.bloomberg"},
    {Tag::FIGICode, "vorthal.figi"},
    {Tag::Unit, "vorthal.unit"},
    {Tag::Version, "vorthal.version"},
    {Tag::Url, "vorthal.url"},
    {Tag::Urn, "vorthal.urn"},
    {Tag::Timezone, "vorthal.timezone"},
    {Tag::MimeType, "vorthal.mimetype"},
    {Tag::MediaType, "vorthal.mediatype"},
    {Tag::Uuid, UUID_EXTENSION_NAME},
    {Tag::Variant, VARIANT_EXTENSION_NAME},
}};

// The first thirteen rows of PLAIN_EXTENSIONS are the code types.
constexpr std::size_t CODE_EXTENSION_COUNT = 13;

bool is_unbounded_utf8_native(Tag tag) {
  return tag == Tag::Utf8String || tag == Tag::LargeUtf8String || tag == Tag::Utf8StringView;
}

// An extension type that only carries its name and metadata text over its
// storage, for names Arrow's registry does not know.
class CarriedExtensionType final : public arrow::ExtensionType {
 public:
  CarriedExtensionType(std::shared_ptr<arrow::DataType> storage, std::string name,
                       std::string metadata)
      : arrow::ExtensionType(std::move(storage)),
        name_(std::move(name)),
        metadata_(std::move(metadata)) {}

  std::string extension_name() const override { return name_; }

  bool ExtensionEquals(const arrow::ExtensionType& other) const override {
    return other.extension_name() == name_ && other.Serialize() == metadata_ &&
           other.storage_type()->Equals(*storage_type());
  }

  std::shared_ptr<arrow::Array> MakeArray(std::shared_ptr<arrow::ArrayData> data) const override {
    return std::make_shared<arrow::ExtensionArray>(std::move(data));
  }

  arrow::Result<std::shared_ptr<arrow::DataType>> Deserialize(
      std::shared_ptr<arrow::DataType> storage, const std::string& metadata) const override {
    return std::make_shared<CarriedExtensionType>(std::move(storage), name_, metadata);
  }

  std::string Serialize() const override { return metadata_; }

 private:
  std::string name_;
  std::string metadata_;
};

}  // namespace

std::optional<ArrowExtension> arrow_extension(const DataType& datatype) {
  const DataType* type = &datatype;
  while (type->tag() == Tag::Dictionary) type = &type->dictionary_value();
  const Tag tag = type->tag();
  if (type->is_string()) {
    if (is_unbounded_utf8_native(tag)) return std::nullopt;
    const StringLayout layout = StringLayout::of_tag(tag);
    const std::uint32_t width = layout.is_bounded() ? type->width() : 0;
    return ArrowExtension{STRING_EXTENSION_NAME, StringParameters::to_json(layout, width)};
  }
  if (tag == Tag::LargeBinaryView || tag == Tag::SizedBinary) {
    const BytesLayout layout = BytesLayout::of_tag(tag);
    const std::uint32_t width = layout.is_bounded() ? type->width() : 0;
    return ArrowExtension{BYTES_EXTENSION_NAME, BytesParameters::to_json(layout, width)};
  }
  if (tag == Tag::Geometry || tag == Tag::Geography) {
    return ArrowExtension{GEOARROW_WKB_EXTENSION_NAME, geoarrow_extension_metadata(*type)};
  }
  for (const NamedExtension& entry : PLAIN_EXTENSIONS) {
    if (entry.tag == tag) return ArrowExtension{entry.name, std::string()};
  }
  return std::nullopt;
}

std::string geoarrow_extension_metadata(const DataType& type) {
  const GeospatialParams& params = type.geospatial();
  std::string out = "{\"crs\":";
  write_json_string(out, params.crs);
  if (type.tag() == Tag::Geography) {
    out += ",\"edges\":";
    write_json_string(out, edge_algorithm_name(params.edges));
  }
  out += '}';
  return out;
}

Result<void> apply_extension_metadata(const DataType& type, arrow::KeyValueMetadata& metadata) {
  std::optional<ArrowExtension> extension = arrow_extension(type);
  if (!extension) return {};
  for (const std::string_view key : {ARROW_EXTENSION_NAME_KEY, ARROW_EXTENSION_METADATA_KEY}) {
    const int found = metadata.FindKey(key);
    if (found < 0) continue;
    return Error::invalid_metadata_value(
        key, "expected no caller-set Arrow extension entry on a " + std::string(type.name()) +
                 " field, got " + quoted(metadata.value(found)) +
                 "; the datatype itself projects " + quoted(extension->name));
  }
  metadata.Append(std::string(ARROW_EXTENSION_NAME_KEY), std::string(extension->name));
  metadata.Append(std::string(ARROW_EXTENSION_METADATA_KEY), std::move(extension->metadata));
  return {};
}

std::shared_ptr<arrow::DataType> arrow_extension_type(std::string_view name,
                                                      std::string_view metadata,
                                                      std::shared_ptr<arrow::DataType> storage) {
  std::string name_text(name);
  std::string metadata_text(metadata);
  if (const auto registered = arrow::GetExtensionType(name_text)) {
    auto built = registered->Deserialize(storage, metadata_text);
    if (built.ok() && (*built)->id() == arrow::Type::EXTENSION) {
      const auto& extension = static_cast<const arrow::ExtensionType&>(**built);
      if (extension.extension_name() == name && extension.Serialize() == metadata) {
        return std::move(built).ValueUnsafe();
      }
    }
  }
  return std::make_shared<CarriedExtensionType>(std::move(storage), std::move(name_text),
                                                std::move(metadata_text));
}

std::optional<DataType> code_type_from_extension_name(std::string_view name) {
  for (std::size_t i = 0; i < CODE_EXTENSION_COUNT; ++i) {
    if (PLAIN_EXTENSIONS[i].name == name) return DataType(PLAIN_EXTENSIONS[i].tag);
  }
  return std::nullopt;
}

Error extension_metadata_error(const Error& error) {
  return Error::invalid_metadata_value(ARROW_EXTENSION_METADATA_KEY, error.message());
}

Result<GeoArrowParams> read_geoarrow_metadata(std::optional<std::string_view> text) {
  GeoArrowParams params;
  if (!text || text->empty()) return params;
  auto tree = read_json_tree(*text);
  if (!tree.ok()) {
    return Error::invalid_data_type("geospatial",
                                    "expected a GeoArrow JSON metadata object, got unparsable "
                                    "JSON: " + tree.error().describe());
  }
  const JsonNode& root = tree.value();
  if (root.kind() != JsonNode::Kind::Object) {
    return Error::invalid_data_type(
        "geospatial", "expected a GeoArrow JSON metadata object, got " + root.to_compact());
  }
  // A repeated key counts with its last value, as JSON objects read as maps do.
  const JsonNode* crs = nullptr;
  const JsonNode* edges = nullptr;
  for (const auto& [key, value] : root.members()) {
    if (key == "crs") crs = &value;
    if (key == "edges") edges = &value;
  }
  std::optional<std::string> crs_text;
  if (crs != nullptr && !crs->is_null()) {
    if (crs->kind() != JsonNode::Kind::String) {
      return Error::invalid_data_type("geospatial",
                                      "expected a JSON string \"crs\", got " + crs->to_compact());
    }
    crs_text = crs->text();
  }
  if (edges != nullptr && !edges->is_null()) {
    if (edges->kind() != JsonNode::Kind::String) {
      return Error::invalid_data_type(
          "geospatial", "expected a JSON string \"edges\", got " + edges->to_compact());
    }
    VORTHAL_ASSIGN_OR_RETURN(params.edges, edge_algorithm_parse(edges->text()));
  }
  if (crs_text) {
    if (crs_text->empty()) {
      return Error::invalid_data_type(
          "geospatial",
          "expected a coordinate reference system name, got an empty string; omit it to fill "
          "the OGC:CRS84 default");
    }
    params.crs = std::move(*crs_text);
  }
  return params;
}

}  // namespace vorthal
