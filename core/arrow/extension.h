// core/arrow/extension.h: the Arrow extension identities of datatypes that
// Arrow has no type for, the two field-metadata entries that carry them, and
// the readers of their parameter documents.
//
// Such a datatype travels on its plain Arrow storage type, with
// "ARROW:extension:name" and "ARROW:extension:metadata" in the Arrow field's
// metadata. The one place without a field of ours is the values of a
// run-end encoding: Arrow C++ builds that field itself and keeps no metadata
// on it, so there the two entries become an arrow::ExtensionType
// (arrow_extension_type), as Arrow's own readers build one.
#pragma once

#include <arrow/type_fwd.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/datatype/datatype.h"
#include "core/error.h"
#include "core/result.h"

namespace vorthal {

inline constexpr std::string_view ARROW_EXTENSION_NAME_KEY = "ARROW:extension:name";
inline constexpr std::string_view ARROW_EXTENSION_METADATA_KEY = "ARROW:extension:metadata";

inline constexpr std::string_view STRING_EXTENSION_NAME = "vorthal.string";
inline constexpr std::string_view BYTES_EXTENSION_NAME = "vorthal.bytes";
inline constexpr std::string_view UUID_EXTENSION_NAME = "arrow.uuid";
inline constexpr std::string_view VARIANT_EXTENSION_NAME = "arrow.parquet.variant";
inline constexpr std::string_view GEOARROW_WKB_EXTENSION_NAME = "geoarrow.wkb";
// A retired name of the ccy extension, refused on import.
inline constexpr std::string_view RETIRED_CURRENCY_EXTENSION_NAME = "vorthal.currency";

// ArrowExtension
//
// An extension identity: its name (static text) and its metadata text,
// empty for every extension but the string, byte and geospatial ones.
struct ArrowExtension {
  std::string_view name;
  std::string metadata;

  bool operator==(const ArrowExtension&) const = default;
};

// arrow_extension
//
// The extension a datatype projects with, or none when it travels as its
// plain Arrow type: "vorthal.string" for large_utf8_view, fixed_utf8,
// sized_utf8 and every ascii and cp1252 leaf; "vorthal.bytes" for
// large_binary_view and sized_binary; "arrow.uuid"; "vorthal.<name>" for the
// thirteen code types, version, url, urn, timezone, mimetype and mediatype;
// "arrow.parquet.variant"; "geoarrow.wkb" for geometry and geography. A
// dictionary answers for its value datatype, through any number of
// dictionary levels. Never fails.
std::optional<ArrowExtension> arrow_extension(const DataType& type);

// geoarrow_extension_metadata
//
// The GeoArrow metadata of a geometry ({"crs":…}) or a geography
// ({"crs":…,"edges":…}); compact JSON.
std::string geoarrow_extension_metadata(const DataType& type);

// apply_extension_metadata
//
// Adds the extension entries of the datatype to an Arrow metadata map. A
// datatype without extension leaves the map as it is, caller-set extension
// entries included. Otherwise a map that already holds
// "ARROW:extension:name" (looked up first) or "ARROW:extension:metadata"
// fails with InvalidMetadataValue for that key: "expected no caller-set
// Arrow extension entry on a {datatype name} field, got {value}; the
// datatype itself projects {extension name}"; else the name entry, then the
// metadata entry are appended.
Result<void> apply_extension_metadata(const DataType& type, arrow::KeyValueMetadata& metadata);

// arrow_extension_type
//
// The Arrow extension type of a name and a metadata text over a storage
// type: the type Arrow's extension registry builds for the name, when it
// has one that takes this storage and metadata and writes the same metadata
// back (so "arrow.uuid" is Arrow's own uuid type); otherwise a type that
// carries the two texts, is registered nowhere, and reads back through the
// import like any extension type.
std::shared_ptr<arrow::DataType> arrow_extension_type(std::string_view name,
                                                      std::string_view metadata,
                                                      std::shared_ptr<arrow::DataType> storage);

// code_type_from_extension_name
//
// The code datatype of "vorthal.country" … "vorthal.unit" (one of the
// thirteen financial code types), or none.
std::optional<DataType> code_type_from_extension_name(std::string_view name);

// extension_metadata_error
//
// InvalidMetadataValue for "ARROW:extension:metadata" whose reason is the
// message of an error met while reading an extension's metadata document.
Error extension_metadata_error(const Error& error);

// GeoArrowParams
//
// The coordinate reference system of GeoArrow metadata and its edge
// algorithm; no algorithm means planar edges, a geometry.
struct GeoArrowParams {
  std::string crs = "OGC:CRS84";
  std::optional<EdgeAlgorithm> edges;

  bool operator==(const GeoArrowParams&) const = default;
};

// read_geoarrow_metadata
//
// Reads the GeoArrow metadata of a "geoarrow.wkb" field. No text or an empty
// text give "OGC:CRS84", planar. Otherwise the text must be a JSON object;
// "crs" absent or null keeps the default, a string is the CRS (an empty one
// is refused); "edges" absent or null is planar, a string names an edge
// algorithm (edge_algorithm_parse, whose error is answered unchanged);
// other keys are ignored. Every other failure is InvalidDataType
// ("geospatial"): unparsable JSON, a document that is no object, a "crs" or
// "edges" that is neither a string nor null.
Result<GeoArrowParams> read_geoarrow_metadata(std::optional<std::string_view> text);

}  // namespace vorthal
