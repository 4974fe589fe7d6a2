#include "core/geo/wkb.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/error.h"

namespace vorthal::geo_wkb_test {
namespace {

// Writes WKB fields in one byte order, switchable between fields.
class WkbBytes {
 public:
  WkbBytes& order(bool little) {
    little_ = little;
    bytes_.push_back(little ? 1 : 0);
    return *this;
  }
  WkbBytes& u32(std::uint32_t value) { return put(value, 4); }
  WkbBytes& f64(double value) { return put(std::bit_cast<std::uint64_t>(value), 8); }
  // A header: byte order then type code.
  WkbBytes& header(std::uint32_t code, bool little = true) { return order(little).u32(code); }
  WkbBytes& point(double x, double y, bool little = true) { return header(1, little).f64(x).f64(y); }
  WkbBytes& raw(std::vector<std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }

  std::span<const std::uint8_t> span() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }

 private:
  WkbBytes& put(std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) {
      const int shift = little_ ? 8 * i : 8 * (width - 1 - i);
      bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    return *this;
  }

  bool little_ = true;
  std::vector<std::uint8_t> bytes_;
};

std::string error_of(const Result<GeometryValue>& result) {
  if (result.ok()) return "ok";
  EXPECT_EQ(result.error().kind(), ErrorKind::Codec);
  return result.error().message();
}

TEST(WkbReaderTest, TakeAnswersBytesOrTheShortage) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  WkbReader reader(bytes);
  const auto two = reader.take(2, "SRID");
  ASSERT_TRUE(two.ok());
  EXPECT_EQ(two->size(), 2u);
  EXPECT_EQ((*two)[1], 2);
  EXPECT_EQ(reader.position(), 2u);

  const auto short_take = reader.take(8, "coordinate");
  ASSERT_FALSE(short_take.ok());
  EXPECT_EQ(short_take.error().message(), "invalid wkb data at byte 2: expected 8 bytes of coordinate, got 1");
  EXPECT_EQ(reader.position(), 2u);

  // A count whose end would overflow is a shortage like any other.
  const auto huge = reader.take(std::numeric_limits<std::size_t>::max(), "ring count");
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error().message(),
            "invalid wkb data at byte 2: expected 18446744073709551615 bytes of ring count, got 1");

  EXPECT_EQ(reader.expect_end().error().message(),
            "invalid wkb data at byte 2: expected the end of the buffer, got 1 trailing byte");
  ASSERT_TRUE(reader.take(1, "byte order").ok());
  EXPECT_TRUE(reader.take(0, "nothing").ok());
  EXPECT_TRUE(reader.expect_end().ok());
  EXPECT_EQ(reader.take(1, "byte order").error().message(),
            "invalid wkb data at byte 3: expected 1 byte of byte order, got 0");
}

TEST(WkbValueTest, PointsReadInEitherByteOrder) {
  for (const bool little : {true, false}) {
    SCOPED_TRACE(little);
    WkbBytes wkb;
    wkb.point(1.5, -2.0, little);
    ASSERT_EQ(wkb.size(), 21u);
    const Result<GeometryValue> value = read_wkb_value(wkb.span());
    ASSERT_TRUE(value.ok()) << value.error().message();
    EXPECT_EQ(value->kind(), GeometryKind::Point);
    EXPECT_EQ(value->dims, CoordinateDims::XY);
    const auto& point = std::get<GeometryValue::Point>(value->shape);
    ASSERT_TRUE(point.coordinate.has_value());
    EXPECT_EQ(point.coordinate->x, 1.5);
    EXPECT_EQ(point.coordinate->y, -2.0);
    EXPECT_FALSE(point.coordinate->z.has_value());
  }
}

TEST(WkbValueTest, TrailingBytesAndShortPayloadsFail) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::string_view what;
    WkbBytes wkb;
    std::string_view message;
  } cases[] = {
      {"one trailing byte", WkbBytes().point(0, 0).raw({0}),
       "invalid wkb data at byte 21: expected the end of the buffer, got 1 trailing byte"},
      {"two trailing bytes", WkbBytes().point(nan, 0).raw({0, 0}),
       "invalid wkb data at byte 21: expected the end of the buffer, got 2 trailing bytes"},
      {"an empty payload", WkbBytes(),
       "invalid wkb data at byte 0: expected 1 byte of byte order, got 0"},
      {"a cut type code", WkbBytes().order(true).raw({1, 0}),
       "invalid wkb data at byte 1: expected 4 bytes of geometry type code, got 2"},
      {"a cut coordinate", WkbBytes().header(1).f64(1).raw({0, 0, 0}),
       "invalid wkb data at byte 13: expected 8 bytes of coordinate, got 3"},
      {"a cut SRID", WkbBytes().header(0x20000001).raw({0, 0}),
       "invalid wkb data at byte 5: expected 4 bytes of SRID, got 2"},
      {"byte order 2", WkbBytes().raw({2, 1, 0, 0, 0}),
       "invalid wkb data at byte 0: expected byte order 0 (big endian) or 1 (little endian), got 2"},
      {"a count the bytes cannot hold", WkbBytes().header(2).u32(2).f64(0).f64(0).raw({0, 0, 0, 0}),
       "invalid wkb data at byte 5: expected 2 entries of at least 16 bytes each, got 20 bytes"},
      {"a forged collection count", WkbBytes().header(7).u32(0xFFFFFFFF).point(0, 0),
       "invalid wkb data at byte 5: expected 4294967295 entries of at least 5 bytes each, got 21 "
       "bytes"},
      {"a forged ring count", WkbBytes().header(1003).u32(6).raw({0, 0, 0, 0, 0, 0, 0, 0}),
       "invalid wkb data at byte 5: expected 6 entries of at least 4 bytes each, got 8 bytes"},
      {"a linestring in a multipoint", WkbBytes().header(4).u32(1).header(2).u32(0),
       "invalid wkb data at byte 9: expected a point in a multipoint, got a linestring"},
      {"a point in a multipolygon", WkbBytes().header(6).u32(1).point(0, 0),
       "invalid wkb data at byte 9: expected a polygon in a multipolygon, got a point"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(error_of(read_wkb_value(c.wkb.span())), c.message);
  }
}

TEST(WkbValueTest, TypeCodesGiveKindsAndDimensions) {
  constexpr std::uint32_t Z = 0x80000000u;
  constexpr std::uint32_t M = 0x40000000u;
  constexpr std::uint32_t SRID = 0x20000000u;
  const struct {
    std::uint32_t code;
    CoordinateDims dims;
  } cases[] = {
      {1, CoordinateDims::XY},          {1001, CoordinateDims::XYZ},
      {2001, CoordinateDims::XYM},      {3001, CoordinateDims::XYZM},
      {1 | Z, CoordinateDims::XYZ},     {1 | Z | M, CoordinateDims::XYZM},
      {1 | M, CoordinateDims::XYM},     {2001 | Z, CoordinateDims::XYZM},
      {1001 | M, CoordinateDims::XYZM}, {1 | SRID, CoordinateDims::XY},
      {3001 | SRID, CoordinateDims::XYZM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    WkbBytes wkb;
    wkb.header(c.code);
    if (c.code & SRID) wkb.u32(4326);
    const bool z = c.dims == CoordinateDims::XYZ || c.dims == CoordinateDims::XYZM;
    const bool m = c.dims == CoordinateDims::XYM || c.dims == CoordinateDims::XYZM;
    wkb.f64(1).f64(2);
    if (z) wkb.f64(3);
    if (m) wkb.f64(4);
    const Result<GeometryValue> value = read_wkb_value(wkb.span());
    ASSERT_TRUE(value.ok()) << value.error().message();
    EXPECT_EQ(value->dims, c.dims);
    const Coordinate& coordinate = *std::get<GeometryValue::Point>(value->shape).coordinate;
    EXPECT_EQ(coordinate.z, z ? std::optional<double>(3) : std::nullopt);
    EXPECT_EQ(coordinate.m, m ? std::optional<double>(4) : std::nullopt);
  }
  for (const std::uint32_t code : {0u, 8u, 1000u, 1008u, 4001u, 8u | Z}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(error_of(read_wkb_value(WkbBytes().header(code).f64(0).f64(0).span())),
              "invalid wkb data at byte 1: expected a geometry type code (1 through 7, plus 1000, "
              "2000, or 3000 for Z, M, and ZM), got " +
                  std::to_string(code));
  }
}

TEST(WkbValueTest, ShapesKeepTheirMembersInOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A collection (little-endian) of an empty point, a linestring keeping a
  // NaN, a polygon with an empty ring, a big-endian multipoint with an empty
  // member and a multipolygon whose member is XYZ.
  WkbBytes wkb;
  wkb.header(7).u32(5);
  wkb.point(nan, 1);
  wkb.header(2).u32(2).f64(0).f64(nan).f64(1).f64(1);
  wkb.header(3).u32(2).u32(0).u32(1).f64(5).f64(6);
  wkb.header(4, false).u32(2).point(1, 2, true).point(3, nan, false);
  wkb.header(6).u32(1).header(1003).u32(1).u32(1).f64(1).f64(2).f64(3);
  const Result<GeometryValue> value = read_wkb_value(wkb.span());
  ASSERT_TRUE(value.ok()) << value.error().message();
  const auto& members = std::get<GeometryValue::GeometryCollection>(value->shape).geometries;
  ASSERT_EQ(members.size(), 5u);
  EXPECT_FALSE(std::get<GeometryValue::Point>(members[0].shape).coordinate.has_value());
  const auto& line = std::get<GeometryValue::LineString>(members[1].shape).coordinates;
  ASSERT_EQ(line.size(), 2u);
  EXPECT_TRUE(std::isnan(line[0].y));
  const auto& rings = std::get<GeometryValue::Polygon>(members[2].shape).rings;
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_TRUE(rings[0].empty());
  EXPECT_EQ(rings[1][0].y, 6);
  const auto& points = std::get<GeometryValue::MultiPoint>(members[3].shape).points;
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0]->y, 2);
  EXPECT_FALSE(points[1].has_value());
  EXPECT_EQ(members[4].dims, CoordinateDims::XY);
  const auto& polygons = std::get<GeometryValue::MultiPolygon>(members[4].shape).polygons;
  EXPECT_EQ(polygons[0][0][0].z, 3);
}

TEST(WkbValueTest, CollectionsNestAtMost64Levels) {
  // Collections nested down to a geometry at level `depth`.
  const auto nested = [](int depth) {
    WkbBytes wkb;
    for (int i = 0; i < depth; ++i) wkb.header(7).u32(1);
    wkb.point(0, 0);
    return wkb;
  };
  EXPECT_EQ(error_of(read_wkb_value(nested(63).span())), "ok");
  EXPECT_EQ(error_of(read_wkb_value(nested(64).span())),
            "invalid wkb data at byte 576: geometry nesting exceeds the hard limit of 64");
}

}  // namespace
}  // namespace vorthal::geo_wkb_test
