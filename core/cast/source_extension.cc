#include "core/cast/source_extension.h"

#include <arrow/type.h>
#include <arrow/util/checked_cast.h>
#include <arrow/util/key_value_metadata.h>

#include <string>
#include <utility>

#include "core/arrow/import.h"
#include "core/datatype/string_parameters.h"
#include "core/quoted.h"

namespace vorthal {
namespace {

using Tag = DataTypeTag;
using ExtensionKind = SourceExtension::Kind;
using arrow::internal::checked_cast;

constexpr std::string_view CCY_EXTENSION_NAME = "vorthal.ccy";
constexpr std::string_view ZERO_WIDTH_REASON = "expected a width of at least one byte, got 0";

// The location extensions, which sit on Utf8 without metadata.
constexpr std::pair<std::string_view, Tag> LOCATION_EXTENSIONS[] = {
    {"vorthal.version", Tag::Version},   {"vorthal.url", Tag::Url},
    {"vorthal.urn", Tag::Urn},           {"vorthal.timezone", Tag::Timezone},
    {"vorthal.mimetype", Tag::MimeType}, {"vorthal.mediatype", Tag::MediaType},
};

std::optional<std::string_view> find_entry(const arrow::KeyValueMetadata& metadata,
                                           std::string_view key) {
  const int found = metadata.FindKey(key);
  if (found < 0) return std::nullopt;
  return std::string_view(metadata.value(found));
}

// A document reader's failure, rewrapped for "ARROW:extension:metadata";
// the width check of fixed and sized layouts keeps its own error, as the
// datatype built from the parameters would have refused the width.
Error parameters_error(const Error& error) {
  if (const auto* fields = error.fields_if<ErrorKind::InvalidDataType>()) {
    if (fields->reason == ZERO_WIDTH_REASON) return error;
  }
  return extension_metadata_error(error);
}

SourceExtension declared_extension(ExtensionKind kind, DataType datatype) {
  SourceExtension extension;
  extension.kind = kind;
  extension.datatype = std::move(datatype);
  return extension;
}

Result<SourceExtension> read_named_extension(std::string_view name,
                                             std::optional<std::string_view> document,
                                             const arrow::DataType& storage) {
  const bool blank = !document || document->empty();
  if (name == UUID_EXTENSION_NAME) {
    const bool uuid_storage =
        storage.id() == arrow::Type::FIXED_SIZE_BINARY &&
        checked_cast<const arrow::FixedSizeBinaryType&>(storage).byte_width() == 16;
    if (blank && uuid_storage) return SourceExtension{ExtensionKind::Uuid, std::nullopt, {}};
    return SourceExtension{};
  }
  if (name == GEOARROW_WKB_EXTENSION_NAME) {
    if (storage.id() != arrow::Type::BINARY) return SourceExtension{};
    Result<GeoArrowParams> params = read_geoarrow_metadata(document);
    if (!params.ok()) return extension_metadata_error(params.error());
    return SourceExtension{ExtensionKind::Geo, std::nullopt, std::move(params).value()};
  }
  if (name == VARIANT_EXTENSION_NAME) {
    if (blank && is_variant_storage(storage)) {
      return SourceExtension{ExtensionKind::Variant, std::nullopt, {}};
    }
    return SourceExtension{};
  }
  for (const auto& [location_name, tag] : LOCATION_EXTENSIONS) {
    if (name != location_name) continue;
    if (blank && storage.id() == arrow::Type::STRING) {
      return declared_extension(ExtensionKind::Location, DataType(tag));
    }
    return SourceExtension{};
  }
  if (name == BYTES_EXTENSION_NAME) {
    if (!document) return SourceExtension{};
    Result<BytesParameters> parameters = BytesParameters::from_json(*document);
    if (!parameters.ok()) return parameters_error(parameters.error());
    VORTHAL_ASSIGN_OR_RETURN(const bool matches, bytes_storage_matches(*parameters, storage));
    if (!matches) return SourceExtension{};
    return declared_extension(ExtensionKind::ByteLayout, parameters->to_datatype());
  }
  if (name == STRING_EXTENSION_NAME) {
    if (!document) return SourceExtension{};
    Result<StringParameters> parameters = StringParameters::from_json(*document);
    if (!parameters.ok()) return parameters_error(parameters.error());
    VORTHAL_ASSIGN_OR_RETURN(const bool matches, string_storage_matches(*parameters, storage));
    if (!matches) return SourceExtension{};
    return declared_extension(ExtensionKind::StringLayout, parameters->to_datatype());
  }
  if (!blank || storage.id() != arrow::Type::STRING) return SourceExtension{};
  if (std::optional<DataType> code = code_type_from_extension_name(name)) {
    return declared_extension(ExtensionKind::Code, std::move(*code));
  }
  return SourceExtension{};
}

// The twelve string datatypes of the utf-8 and US-ASCII families.
bool is_utf8_or_ascii_string(const DataType& type) {
  return type.tag() >= Tag::Utf8String && type.tag() <= Tag::SizedAsciiString;
}

std::string edges_text(const std::optional<EdgeAlgorithm>& edges) {
  return std::string(edge_algorithm_name(*edges));
}

Result<void, CastError> check_geo(const GeoArrowParams& source, const DataType& target) {
  const bool target_planar = target.tag() == Tag::Geometry;
  const GeospatialParams& wanted = target.geospatial();
  constexpr std::string_view EDGE_TAIL =
      " edges; the edge interpretation change is a value transformation, not a schema cast";
  if (target_planar && source.edges) {
    return CastError::unsupported(target, "expected planar geometry edges, got geography " +
                                              edges_text(source.edges) + std::string(EDGE_TAIL));
  }
  if (!target_planar && !source.edges) {
    return CastError::unsupported(
        target, "expected geography " + std::string(edge_algorithm_name(wanted.edges)) +
                    " edges, got planar geometry" + std::string(EDGE_TAIL));
  }
  if (!target_planar && *source.edges != wanted.edges) {
    return CastError::unsupported(
        target, "expected geography " + std::string(edge_algorithm_name(wanted.edges)) +
                    " edges, got " + edges_text(source.edges) + std::string(EDGE_TAIL));
  }
  if (source.crs != wanted.crs) {
    return CastError::unsupported(target, "expected CRS " + quoted(wanted.crs) + ", got CRS " +
                                              quoted(source.crs) +
                                              "; a CRS change is a coordinate transformation, "
                                              "not a schema cast");
  }
  return {};
}

}  // namespace

Result<SourceExtension> read_source_extension(const arrow::DataType& source,
                                              const arrow::KeyValueMetadata* metadata,
                                              const PathNode& path) {
  if (metadata == nullptr || metadata->size() == 0) return SourceExtension{};
  const std::optional<std::string_view> name = find_entry(*metadata, ARROW_EXTENSION_NAME_KEY);
  if (name == RETIRED_CURRENCY_EXTENSION_NAME) {
    return Error::invalid_metadata_value(
        ARROW_EXTENSION_NAME_KEY, "Arrow field " + quoted(path.render()) +
                                      " uses retired extension " + quoted(*name) + "; expected " +
                                      quoted(CCY_EXTENSION_NAME));
  }
  if (!name) return SourceExtension{};
  const std::optional<std::string_view> document =
      find_entry(*metadata, ARROW_EXTENSION_METADATA_KEY);
  const arrow::DataType* storage = &source;
  if (source.id() == arrow::Type::DICTIONARY) {
    const auto& dictionary = checked_cast<const arrow::DictionaryType&>(source);
    // Only the key's conversion is asked for; the key itself is not kept.
    VORTHAL_TRY(datatype_from_arrow_type(*dictionary.index_type(), 0));
    storage = dictionary.value_type().get();
  }
  return read_named_extension(*name, document, *storage);
}

Result<void, CastError> check_source_extension(const SourceExtension& extension,
                                               const DataType& target) {
  const DataType* values = &target;
  while (values->tag() == Tag::Dictionary) values = &values->dictionary_value();
  switch (extension.kind) {
    case ExtensionKind::Location: {
      const DataType& location = *extension.datatype;
      if (values->same_as(location) || is_utf8_or_ascii_string(*values)) return {};
      return CastError::unsupported(location, "casting " + std::string(location.name()) +
                                                  " to " + std::string(values->name()) +
                                                  " is not supported");
    }
    case ExtensionKind::Variant:
      if (values->tag() == Tag::Variant) return {};
      return CastError::unsupported(
          "variant", "casting variant to " + std::string(values->name()) +
                         ": a variant column holds the variant encoding of each value, which "
                         "`Variant::scalar` reads");
    case ExtensionKind::Geo:
      if (values->tag() != Tag::Geometry && values->tag() != Tag::Geography) return {};
      return check_geo(extension.geo, *values);
    case ExtensionKind::None:
    case ExtensionKind::Code:
    case ExtensionKind::StringLayout:
    case ExtensionKind::ByteLayout:
    case ExtensionKind::Uuid:
      return {};
  }
  return {};
}

}  // namespace vorthal
