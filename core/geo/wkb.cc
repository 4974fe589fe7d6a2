#include "core/geo/wkb.h"

#include <bit>
#include <cmath>
#include <string>
#include <utility>

#include "core/error.h"

namespace vorthal {

namespace {

constexpr std::uint32_t WKB_Z_FLAG = 0x80000000u;
constexpr std::uint32_t WKB_M_FLAG = 0x40000000u;
constexpr std::uint32_t WKB_SRID_FLAG = 0x20000000u;
constexpr std::uint32_t WKB_CODE_MASK = 0x1FFFFFFFu;

Error wkb_error(std::size_t position, std::string message) {
  return Error::codec("wkb", position, std::move(message));
}

std::string_view wkb_byte_unit(std::size_t count) { return count == 1 ? "byte" : "bytes"; }

std::uint64_t wkb_decode(std::span<const std::uint8_t> bytes, WkbByteOrder order) {
  std::uint64_t value = 0;
  if (order == WkbByteOrder::LittleEndian) {
    for (std::size_t i = bytes.size(); i > 0; --i) value = (value << 8) | bytes[i - 1];
  } else {
    for (const std::uint8_t byte : bytes) value = (value << 8) | byte;
  }
  return value;
}

Result<std::uint32_t> wkb_read_u32(WkbReader& reader, WkbByteOrder order, std::string_view what) {
  VORTHAL_ASSIGN_OR_RETURN(auto bytes, reader.take(4, what));
  return static_cast<std::uint32_t>(wkb_decode(bytes, order));
}

Result<double> wkb_read_double(WkbReader& reader, WkbByteOrder order) {
  VORTHAL_ASSIGN_OR_RETURN(auto bytes, reader.take(8, "coordinate"));
  return std::bit_cast<double>(wkb_decode(bytes, order));
}

bool wkb_has_z(CoordinateDims dims) {
  return dims == CoordinateDims::XYZ || dims == CoordinateDims::XYZM;
}
bool wkb_has_m(CoordinateDims dims) {
  return dims == CoordinateDims::XYM || dims == CoordinateDims::XYZM;
}

std::size_t wkb_coordinate_bytes(CoordinateDims dims) {
  return 16 + (wkb_has_z(dims) ? 8 : 0) + (wkb_has_m(dims) ? 8 : 0);
}

// A point whose x or y is NaN is empty.
std::optional<Coordinate> wkb_point_of(Coordinate coordinate) {
  if (std::isnan(coordinate.x) || std::isnan(coordinate.y)) return std::nullopt;
  return coordinate;
}

// The count of the members of a multi kind or collection: each member takes
// at least its byte order and type code.
constexpr std::size_t WKB_MEMBER_BYTES = 5;

Result<std::uint32_t> wkb_read_member_count(WkbReader& reader, WkbByteOrder order) {
  return wkb_read_count(reader, order, "geometry count", WKB_MEMBER_BYTES);
}

Result<GeometryValue::Shape> wkb_read_body(WkbReader& reader, const WkbHeader& header,
                                           std::uint32_t level) {
  switch (header.kind) {
    case GeometryKind::Point: {
      VORTHAL_ASSIGN_OR_RETURN(Coordinate coordinate,
                               wkb_read_coordinate(reader, header.order, header.dims));
      return GeometryValue::Shape(GeometryValue::Point{wkb_point_of(coordinate)});
    }
    case GeometryKind::LineString: {
      VORTHAL_ASSIGN_OR_RETURN(auto coordinates,
                               wkb_read_coordinates(reader, header.order, header.dims));
      return GeometryValue::Shape(GeometryValue::LineString{std::move(coordinates)});
    }
    case GeometryKind::Polygon: {
      VORTHAL_ASSIGN_OR_RETURN(auto rings, wkb_read_rings(reader, header.order, header.dims));
      return GeometryValue::Shape(GeometryValue::Polygon{std::move(rings)});
    }
    case GeometryKind::MultiPoint: {
      VORTHAL_ASSIGN_OR_RETURN(std::uint32_t count, wkb_read_member_count(reader, header.order));
      GeometryValue::MultiPoint multi;
      multi.points.reserve(count);
      for (std::uint32_t i = 0; i < count; ++i) {
        VORTHAL_ASSIGN_OR_RETURN(WkbHeader member,
                                 wkb_read_member_header(reader, GeometryKind::Point, header.kind));
        VORTHAL_ASSIGN_OR_RETURN(Coordinate coordinate,
                                 wkb_read_coordinate(reader, member.order, member.dims));
        multi.points.push_back(wkb_point_of(coordinate));
      }
      return GeometryValue::Shape(std::move(multi));
    }
    case GeometryKind::MultiLineString: {
      VORTHAL_ASSIGN_OR_RETURN(std::uint32_t count, wkb_read_member_count(reader, header.order));
      GeometryValue::MultiLineString multi;
      multi.linestrings.reserve(count);
      for (std::uint32_t i = 0; i < count; ++i) {
        VORTHAL_ASSIGN_OR_RETURN(
            WkbHeader member,
            wkb_read_member_header(reader, GeometryKind::LineString, header.kind));
        VORTHAL_ASSIGN_OR_RETURN(auto coordinates,
                                 wkb_read_coordinates(reader, member.order, member.dims));
        multi.linestrings.push_back(std::move(coordinates));
      }
      return GeometryValue::Shape(std::move(multi));
    }
    case GeometryKind::MultiPolygon: {
      VORTHAL_ASSIGN_OR_RETURN(std::uint32_t count, wkb_read_member_count(reader, header.order));
      GeometryValue::MultiPolygon multi;
      multi.polygons.reserve(count);
      for (std::uint32_t i = 0; i < count; ++i) {
        VORTHAL_ASSIGN_OR_RETURN(
            WkbHeader member, wkb_read_member_header(reader, GeometryKind::Polygon, header.kind));
        VORTHAL_ASSIGN_OR_RETURN(auto rings, wkb_read_rings(reader, member.order, member.dims));
        multi.polygons.push_back(std::move(rings));
      }
      return GeometryValue::Shape(std::move(multi));
    }
    case GeometryKind::GeometryCollection: {
      VORTHAL_ASSIGN_OR_RETURN(std::uint32_t count, wkb_read_member_count(reader, header.order));
      // Not reserved up front: nested collections would each reserve for the
      // whole remaining payload at once. Growth keeps the list within twice
      // the members actually read.
      GeometryValue::GeometryCollection collection;
      for (std::uint32_t i = 0; i < count; ++i) {
        VORTHAL_ASSIGN_OR_RETURN(GeometryValue member, wkb_read_geometry(reader, level + 1));
        collection.geometries.push_back(std::move(member));
      }
      return GeometryValue::Shape(std::move(collection));
    }
  }
  return GeometryValue::Shape(GeometryValue::Point{});
}

}  // namespace

Result<std::span<const std::uint8_t>> WkbReader::take(std::size_t n, std::string_view what) {
  const std::size_t left = remaining();
  if (n > left) {
    std::string message = "expected ";
    message += std::to_string(n);
    message += ' ';
    message += wkb_byte_unit(n);
    message += " of ";
    message += what;
    message += ", got ";
    message += std::to_string(left);
    return wkb_error(position_, std::move(message));
  }
  const std::span<const std::uint8_t> taken = bytes_.subspan(position_, n);
  position_ += n;
  return taken;
}

Result<void> WkbReader::expect_end() const {
  const std::size_t left = remaining();
  if (left == 0) return {};
  std::string message = "expected the end of the buffer, got ";
  message += std::to_string(left);
  message += " trailing ";
  message += wkb_byte_unit(left);
  return wkb_error(position_, std::move(message));
}

std::string_view geometry_kind_name(GeometryKind kind) {
  switch (kind) {
    case GeometryKind::Point: return "point";
    case GeometryKind::LineString: return "linestring";
    case GeometryKind::Polygon: return "polygon";
    case GeometryKind::MultiPoint: return "multipoint";
    case GeometryKind::MultiLineString: return "multilinestring";
    case GeometryKind::MultiPolygon: return "multipolygon";
    case GeometryKind::GeometryCollection: return "geometrycollection";
  }
  return "geometry";
}

Result<void> wkb_check_nesting(std::size_t position, std::uint32_t level) {
  if (level < WKB_NESTING_LIMIT) return {};
  return wkb_error(position, "geometry nesting exceeds the hard limit of 64");
}

Result<WkbHeader> wkb_read_header(WkbReader& reader) {
  const std::size_t order_position = reader.position();
  VORTHAL_ASSIGN_OR_RETURN(auto order_bytes, reader.take(1, "byte order"));
  if (order_bytes[0] > 1) {
    return wkb_error(order_position,
                     "expected byte order 0 (big endian) or 1 (little endian), got " +
                         std::to_string(order_bytes[0]));
  }
  const auto order = static_cast<WkbByteOrder>(order_bytes[0]);
  const std::size_t code_position = reader.position();
  VORTHAL_ASSIGN_OR_RETURN(std::uint32_t full_code,
                           wkb_read_u32(reader, order, "geometry type code"));
  const std::uint32_t code = full_code & WKB_CODE_MASK;
  if (code % 1000 < 1 || code % 1000 > 7 || code > 3999) {
    return wkb_error(code_position,
                     "expected a geometry type code (1 through 7, plus 1000, 2000, or 3000 for Z, "
                     "M, and ZM), got " +
                         std::to_string(full_code));
  }
  const bool z_flag = (full_code & WKB_Z_FLAG) != 0;
  const bool m_flag = (full_code & WKB_M_FLAG) != 0;
  CoordinateDims dims = CoordinateDims::XY;
  if ((code >= 1000 && code <= 1999) || z_flag) {
    dims = m_flag || code >= 2000 ? CoordinateDims::XYZM : CoordinateDims::XYZ;
  } else if (code >= 3000) {
    dims = CoordinateDims::XYZM;
  } else if (m_flag || code >= 2000) {
    dims = CoordinateDims::XYM;
  }
  if ((full_code & WKB_SRID_FLAG) != 0) VORTHAL_TRY(reader.take(4, "SRID"));
  return WkbHeader{order, dims, static_cast<GeometryKind>(code % 1000 - 1)};
}

Result<std::uint32_t> wkb_read_count(WkbReader& reader, WkbByteOrder order, std::string_view name,
                                     std::size_t entry_bytes) {
  const std::size_t count_position = reader.position();
  VORTHAL_ASSIGN_OR_RETURN(std::uint32_t count, wkb_read_u32(reader, order, name));
  const std::size_t left = reader.remaining();
  if (count > left / entry_bytes) {
    return wkb_error(count_position, "expected " + std::to_string(count) +
                                         " entries of at least " + std::to_string(entry_bytes) +
                                         " bytes each, got " + std::to_string(left) + " bytes");
  }
  return count;
}

Result<Coordinate> wkb_read_coordinate(WkbReader& reader, WkbByteOrder order, CoordinateDims dims) {
  Coordinate coordinate{0, 0, std::nullopt, std::nullopt};
  VORTHAL_ASSIGN_OR_RETURN(coordinate.x, wkb_read_double(reader, order));
  VORTHAL_ASSIGN_OR_RETURN(coordinate.y, wkb_read_double(reader, order));
  if (wkb_has_z(dims)) {
    VORTHAL_ASSIGN_OR_RETURN(coordinate.z, wkb_read_double(reader, order));
  }
  if (wkb_has_m(dims)) {
    VORTHAL_ASSIGN_OR_RETURN(coordinate.m, wkb_read_double(reader, order));
  }
  return coordinate;
}

Result<std::vector<Coordinate>> wkb_read_coordinates(WkbReader& reader, WkbByteOrder order,
                                                     CoordinateDims dims) {
  VORTHAL_ASSIGN_OR_RETURN(
      std::uint32_t count,
      wkb_read_count(reader, order, "coordinate count", wkb_coordinate_bytes(dims)));
  std::vector<Coordinate> coordinates;
  coordinates.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    VORTHAL_ASSIGN_OR_RETURN(Coordinate coordinate, wkb_read_coordinate(reader, order, dims));
    coordinates.push_back(coordinate);
  }
  return coordinates;
}

Result<std::vector<std::vector<Coordinate>>> wkb_read_rings(WkbReader& reader, WkbByteOrder order,
                                                            CoordinateDims dims) {
  VORTHAL_ASSIGN_OR_RETURN(std::uint32_t count, wkb_read_count(reader, order, "ring count", 4));
  std::vector<std::vector<Coordinate>> rings;
  rings.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    VORTHAL_ASSIGN_OR_RETURN(auto ring, wkb_read_coordinates(reader, order, dims));
    rings.push_back(std::move(ring));
  }
  return rings;
}

Result<WkbHeader> wkb_read_member_header(WkbReader& reader, GeometryKind expected,
                                         GeometryKind collection) {
  const std::size_t member_position = reader.position();
  VORTHAL_ASSIGN_OR_RETURN(WkbHeader header, wkb_read_header(reader));
  if (header.kind == expected) return header;
  std::string message = "expected a ";
  message += geometry_kind_name(expected);
  message += " in a ";
  message += geometry_kind_name(collection);
  message += ", got a ";
  message += geometry_kind_name(header.kind);
  return wkb_error(member_position, std::move(message));
}

Result<GeometryValue> wkb_read_geometry(WkbReader& reader, std::uint32_t level) {
  VORTHAL_TRY(wkb_check_nesting(reader.position(), level));
  VORTHAL_ASSIGN_OR_RETURN(WkbHeader header, wkb_read_header(reader));
  VORTHAL_ASSIGN_OR_RETURN(GeometryValue::Shape shape, wkb_read_body(reader, header, level));
  return GeometryValue{std::move(shape), header.dims};
}

Result<GeometryValue> read_wkb_value(std::span<const std::uint8_t> payload) {
  WkbReader reader(payload);
  VORTHAL_ASSIGN_OR_RETURN(GeometryValue geometry, wkb_read_geometry(reader, 0));
  VORTHAL_TRY(reader.expect_end());
  return geometry;
}

}  // namespace vorthal
