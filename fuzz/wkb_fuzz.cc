// fuzz/wkb_fuzz.cc: the WKB reader on arbitrary bytes.
//
// Checks, beyond not crashing: a failure is a Codec error on "wkb" at a
// position inside the payload; a success holds coordinates whose z and m
// follow the dimensions of the header that read them, and collections no
// deeper than the nesting limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>

#include "core/error.h"
#include "core/geo/wkb.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

bool has_z(vorthal::CoordinateDims dims) {
  return dims == vorthal::CoordinateDims::XYZ || dims == vorthal::CoordinateDims::XYZM;
}
bool has_m(vorthal::CoordinateDims dims) {
  return dims == vorthal::CoordinateDims::XYM || dims == vorthal::CoordinateDims::XYZM;
}

// Members of the multi kinds may carry dimensions of their own, so only a
// geometry's own coordinates are checked against its header.
void check_coordinate(const vorthal::Coordinate& c, vorthal::CoordinateDims dims) {
  require(c.z.has_value() == has_z(dims));
  require(c.m.has_value() == has_m(dims));
}

void check_geometry(const vorthal::GeometryValue& value, std::uint32_t level) {
  using vorthal::GeometryValue;
  require(level < vorthal::WKB_NESTING_LIMIT);
  if (const auto* point = std::get_if<GeometryValue::Point>(&value.shape)) {
    if (point->coordinate) check_coordinate(*point->coordinate, value.dims);
  } else if (const auto* line = std::get_if<GeometryValue::LineString>(&value.shape)) {
    for (const auto& c : line->coordinates) check_coordinate(c, value.dims);
  } else if (const auto* polygon = std::get_if<GeometryValue::Polygon>(&value.shape)) {
    for (const auto& ring : polygon->rings) {
      for (const auto& c : ring) check_coordinate(c, value.dims);
    }
  } else if (const auto* collection =
                 std::get_if<GeometryValue::GeometryCollection>(&value.shape)) {
    for (const auto& member : collection->geometries) check_geometry(member, level + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> payload(data, size);
  const auto value = vorthal::read_wkb_value(payload);
  if (!value.ok()) {
    const vorthal::Error& error = value.error();
    require(error.kind() == vorthal::ErrorKind::Codec);
    const auto& f = error.fields<vorthal::ErrorKind::Codec>();
    require(f.format == "wkb");
    require(f.position <= size);
    require(!f.reason.empty());
    return 0;
  }
  check_geometry(*value, 0);
  return 0;
}
