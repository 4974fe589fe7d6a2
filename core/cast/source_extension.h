// core/cast/source_extension.h: what a cast source really holds, read from
// the Arrow extension entries of its field, and the pairs of extension and
// target that no plan can serve.
//
// A source arrives as an Arrow datatype plus the metadata of its Arrow
// field. "ARROW:extension:name" and "ARROW:extension:metadata" there can say
// that plain Arrow storage carries one of our datatypes (the names the
// projection writes, core/arrow/extension.h). Planning reads them first,
// refuses a retired name and the extension/target pairs that cannot cast,
// and then chooses the step with the SourceExtension in hand
// (core/cast/cast_plan.h). An extension whose storage or metadata does not
// fit is no error: the source is then planned as the plain storage it is.
#pragma once

#include <arrow/type_fwd.h>

#include <cstdint>
#include <optional>

#include "core/arrow/extension.h"
#include "core/cast/cast_error.h"
#include "core/cast/path_node.h"
#include "core/datatype/datatype.h"
#include "core/result.h"

namespace vorthal {

// SourceExtension
//
// The reading of one source's extension: none; a GeoArrow WKB column (its
// CRS and edges, planar when `geo.edges` is none); a variant; a code, a
// string layout or a byte layout with the datatype it declares; a uuid; or
// a location (version, url, urn, timezone, mimetype, mediatype) with its
// parameter-free datatype.
struct SourceExtension {
  enum class Kind : std::uint8_t {
    None,
    Geo,
    Variant,
    Code,
    StringLayout,
    ByteLayout,
    Uuid,
    Location,
  };

  Kind kind = Kind::None;
  // Code, StringLayout, ByteLayout, Location: the declared datatype.
  std::optional<DataType> datatype;
  // Geo: the CRS and edges.
  GeoArrowParams geo;

  bool is(Kind k) const { return kind == k; }
  // Whether this is the Code, StringLayout, ByteLayout or Location kind
  // declaring a datatype equal to `type`.
  bool declares(Kind k, const DataType& type) const {
    return kind == k && datatype && datatype->same_as(type);
  }
};

// read_source_extension
//
// Reads the extension of a source from its Arrow field metadata (none when
// the metadata is absent or empty, or holds no "ARROW:extension:name"). The
// storage the rules test is the source itself, or the value datatype of a
// source Dictionary (whose key datatype must convert, at depth 0, else that
// conversion's error). Blank extension metadata is an absent or empty
// "ARROW:extension:metadata".
//
//   "vorthal.currency"   fails, whatever the storage, with
//                        InvalidMetadataValue ("ARROW:extension:name")
//                        "Arrow field {path} uses retired extension
//                        {name}; expected {"vorthal.ccy"}", texts quoted
//   "arrow.uuid"         uuid over FixedSizeBinary(16), blank metadata
//   "geoarrow.wkb"       geo over Binary exactly, its metadata (absent or
//                        empty included) read by read_geoarrow_metadata
//   "arrow.parquet.variant"  variant over a variant storage struct, blank
//   "vorthal.version", "vorthal.url", "vorthal.urn", "vorthal.timezone",
//   "vorthal.mimetype", "vorthal.mediatype"  the location over Utf8
//                        exactly, blank metadata
//   "vorthal.bytes"      present metadata (an empty text counts) read as
//                        BytesParameters; the byte layout when the storage
//                        matches it
//   "vorthal.string"     present metadata read as StringParameters; the
//                        string layout when the storage matches it
//   any other name       a code (code_type_from_extension_name) over Utf8
//                        exactly with blank metadata; else none
//
// A GeoArrow, string or byte document that does not read fails with
// InvalidMetadataValue ("ARROW:extension:metadata") carrying the reader's
// message; a fixed or sized width of 0 fails with InvalidDataType ("bytes"
// or "string") "expected a width of at least one byte, got 0".
Result<SourceExtension> read_source_extension(const arrow::DataType& source,
                                              const arrow::KeyValueMetadata* metadata,
                                              const PathNode& path);

// check_source_extension
//
// Refuses an extension that cannot reach the target datatype. Against a
// dictionary target the extension meets the dictionary's value datatype
// (through every dictionary level), since a dictionary's extension
// describes its values on both sides.
//
// - A location accepts its own datatype and the twelve utf-8 and ASCII
//   string datatypes; any other target is refused naming the location:
//   "casting url to {target identifier} is not supported".
// - A variant accepts a variant; any other target is refused naming
//   "variant": "casting variant to {}: a variant column holds the variant
//   encoding of each value, which `Variant::scalar` reads".
// - A geo accepts any target but a geometry or geography; against those
//   the edges must agree, then the CRS texts byte for byte, else a refusal
//   naming the target ("expected planar geometry edges, got geography {}
//   edges; ...", "expected geography {} edges, got planar geometry edges;
//   ...", "expected geography {} edges, got {} edges; ...", "expected CRS
//   {}, got CRS {}; a CRS change is a coordinate transformation, not a
//   schema cast", the CRS texts quoted).
// - Every other extension passes.
Result<void, CastError> check_source_extension(const SourceExtension& extension,
                                               const DataType& target);

}  // namespace vorthal
