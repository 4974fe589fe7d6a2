// core/geo/wkb.h: Well-Known Binary (WKB) geometries: the byte cursor every WKB
// read goes through, the geometry reader, and the reading of one whole value.
//
// Geometry and geography values are stored as WKB payloads (OGC Simple
// Features, ISO 19125): the encoding of "geoarrow.wkb" columns and of Parquet
// GEOMETRY and GEOGRAPHY columns. The reader accepts the ISO dimension codes
// (1000, 2000 and 3000 added to the type code) and the Z, M and SRID flags of
// the extended form in the top bits of the type code.
//
// Every failure is a Codec error on "wkb" at the byte where the failing field
// begins: "invalid wkb data at byte {}: {}". Payloads come from outside, so
// every count is bounded by the bytes that remain before anything is
// reserved, and collections nest at most 64 levels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "core/result.h"

namespace vorthal {

// WkbReader
//
// A read-only view of one payload and the position of the next unread byte.
// The position only grows.
class WkbReader {
 public:
  explicit WkbReader(std::span<const std::uint8_t> bytes) noexcept : bytes_(bytes) {}

  std::size_t position() const noexcept { return position_; }
  std::size_t size() const noexcept { return bytes_.size(); }
  std::size_t remaining() const noexcept { return bytes_.size() - position_; }

  // take
  //
  // The next n bytes, advancing past them. When fewer remain (an n whose end
  // would overflow counts as too many) fails at the current position with
  // "expected {n} {byte|bytes} of {what}, got {remaining}" and consumes
  // nothing. `what` names the field being read ("byte order", "SRID", ...).
  Result<std::span<const std::uint8_t>> take(std::size_t n, std::string_view what);

  // expect_end
  //
  // Succeeds at the end of the payload; otherwise fails at the position with
  // "expected the end of the buffer, got {n} trailing {byte|bytes}".
  Result<void> expect_end() const;

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

// The byte order of a geometry header: 0 big-endian, 1 little-endian.
enum class WkbByteOrder : std::uint8_t { BigEndian = 0, LittleEndian = 1 };

// The coordinate dimensions of a geometry, in code order.
enum class CoordinateDims : std::uint8_t { XY, XYZ, XYM, XYZM };

// The kinds of geometry, by their XY type code minus 1.
enum class GeometryKind : std::uint8_t {
  Point,
  LineString,
  Polygon,
  MultiPoint,
  MultiLineString,
  MultiPolygon,
  GeometryCollection,
};

// "point", "linestring", "polygon", "multipoint", "multilinestring",
// "multipolygon" or "geometrycollection".
std::string_view geometry_kind_name(GeometryKind kind);

// One position: z is present exactly when the dimensions hold Z, m exactly
// when they hold M. NaN values are kept as read.
struct Coordinate {
  double x;
  double y;
  std::optional<double> z;
  std::optional<double> m;
};

// GeometryValue
//
// One geometry: its shape and the dimensions of its own header. The members
// of the multi kinds keep only their coordinates (each member's own header
// decided whether they hold z and m); the members of a collection are whole
// geometries with their own dimensions. Lists keep the order of the bytes.
struct GeometryValue {
  struct Point {  // empty when x or y is NaN
    std::optional<Coordinate> coordinate;
  };
  struct LineString {
    std::vector<Coordinate> coordinates;
  };
  struct Polygon {
    std::vector<std::vector<Coordinate>> rings;
  };
  struct MultiPoint {  // a member is empty when its x or y is NaN
    std::vector<std::optional<Coordinate>> points;
  };
  struct MultiLineString {
    std::vector<std::vector<Coordinate>> linestrings;
  };
  struct MultiPolygon {
    std::vector<std::vector<std::vector<Coordinate>>> polygons;
  };
  struct GeometryCollection {
    std::vector<GeometryValue> geometries;
  };

  using Shape = std::variant<Point, LineString, Polygon, MultiPoint, MultiLineString, MultiPolygon,
                             GeometryCollection>;

  Shape shape;
  CoordinateDims dims;

  GeometryKind kind() const { return static_cast<GeometryKind>(shape.index()); }
};

// The nesting limit of geometry collections: the outermost geometry is at
// level 0, and a geometry at level 64 is refused.
inline constexpr std::uint32_t WKB_NESTING_LIMIT = 64;

// The header of one geometry: its byte order, dimensions and kind.
struct WkbHeader {
  WkbByteOrder order;
  CoordinateDims dims;
  GeometryKind kind;
};

// The primitives of the geometry reader, shared with the other WKB scans.
//
// wkb_check_nesting: passes below level 64; otherwise fails at the position
// with "geometry nesting exceeds the hard limit of 64".
Result<void> wkb_check_nesting(std::size_t position, std::uint32_t level);
// wkb_read_header: byte order, type code and, when the SRID flag is set, the
// SRID, which is dropped.
Result<WkbHeader> wkb_read_header(WkbReader& reader);
// wkb_read_count: a 32-bit count named `name`, which must not exceed the
// bytes that remain after it divided by the fewest bytes one entry takes.
Result<std::uint32_t> wkb_read_count(WkbReader& reader, WkbByteOrder order, std::string_view name,
                                     std::size_t entry_bytes);
// wkb_read_coordinate: x, y, then z and m when the dimensions hold them.
Result<Coordinate> wkb_read_coordinate(WkbReader& reader, WkbByteOrder order, CoordinateDims dims);
// wkb_read_coordinates: a "coordinate count" and that many coordinates.
Result<std::vector<Coordinate>> wkb_read_coordinates(WkbReader& reader, WkbByteOrder order,
                                                     CoordinateDims dims);
// wkb_read_rings: a "ring count" and that many coordinate lists.
Result<std::vector<std::vector<Coordinate>>> wkb_read_rings(WkbReader& reader, WkbByteOrder order,
                                                            CoordinateDims dims);
// wkb_read_member_header: the header of a member of a multi kind, which must
// be of the expected kind: "expected a {member} in a {collection}, got a
// {kind}" at the member's first byte otherwise.
Result<WkbHeader> wkb_read_member_header(WkbReader& reader, GeometryKind expected,
                                         GeometryKind collection);

// wkb_read_geometry
//
// Reads one geometry at the reader's position, at the nesting level (0 for a
// top-level geometry), moving the reader past it. Fails with
// "geometry nesting exceeds the hard limit of 64" at level 64; with "expected
// byte order 0 (big endian) or 1 (little endian), got {}"; with "expected a
// geometry type code (1 through 7, plus 1000, 2000, or 3000 for Z, M, and
// ZM), got {}" (the full code, flags included); with "expected {} entries of
// at least {} bytes each, got {} bytes" for a count the remaining bytes
// cannot hold; with "expected a {} in a {}, got a {}" for a member of a multi
// kind of the wrong kind; and with the shortages of WkbReader::take.
Result<GeometryValue> wkb_read_geometry(WkbReader& reader, std::uint32_t level);

// read_wkb_value
//
// The geometry a whole payload holds: one geometry read from byte 0 at level
// 0, then the end of the payload. A failure of the geometry reader is the
// answer unchanged; bytes after a complete geometry fail as expect_end does.
Result<GeometryValue> read_wkb_value(std::span<const std::uint8_t> payload);

}  // namespace vorthal
