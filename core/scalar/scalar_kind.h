// core/scalar/scalar_kind.h: the 82 kinds of Scalar in their fixed tag order,
// with their kind names, datatype identifiers, payload storage and value
// ranks.
//
// The tag order is the scalars' own; it is neither the order of the datatype
// variants nor the order of the identifier codes. Every per-kind table below is
// expanded from VORTHAL_FOR_EACH_SCALAR_KIND.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/datatype/datatype_id.h"

namespace vorthal {

// How a scalar holds its payload:
//   Plain:    numbers, temporals, uuid, version, zone, side: inline words;
//   Text:     a SmallString (strings and codes);
//   Bytes:    a SmallBytes (byte kinds; geometry and geography, shared);
//   Object:   a shared, immutable object (url, urn, mimetype, mediatype,
//             mappings, records, variant);
//   Sequence: a Serie.
enum class ScalarStorage : std::uint8_t { Plain, Text, Bytes, Object, Sequence };

// X(Enumerator, tag, kind name, DataTypeId, storage, value rank)
#define VORTHAL_FOR_EACH_SCALAR_KIND(X)                                            \
  X(Null, 0, "null", Null, Plain, 0)                                               \
  X(Boolean, 1, "boolean", Boolean, Plain, 1)                                      \
  X(I8, 2, "i8", Int8, Plain, 2)                                                   \
  X(I16, 3, "i16", Int16, Plain, 2)                                                \
  X(I32, 4, "i32", Int32, Plain, 2)                                                \
  X(I64, 5, "i64", Int64, Plain, 2)                                                \
  X(U8, 6, "u8", UInt8, Plain, 2)                                                  \
  X(U16, 7, "u16", UInt16, Plain, 2)                                               \
  X(U32, 8, "u32", UInt32, Plain, 2)                                               \
  X(U64, 9, "u64", UInt64, Plain, 2)                                               \
  X(I128, 10, "i128", Int128, Plain, 2)                                            \
  X(U128, 11, "u128", UInt128, Plain, 2)                                           \
  X(F16, 12, "f16", Float16, Plain, 3)                                             \
  X(F32, 13, "f32", Float32, Plain, 3)                                             \
  X(F64, 14, "f64", Float64, Plain, 3)                                             \
  X(D32, 15, "d32", Decimal32, Plain, 4)                                           \
  X(D64, 16, "d64", Decimal64, Plain, 4)                                           \
  X(D128, 17, "d128", Decimal128, Plain, 4)                                        \
  X(D256, 18, "d256", Decimal256, Plain, 4)                                        \
  X(Date32, 19, "date32", Date32, Plain, 7)                                        \
  X(Date64, 20, "date64", Date64, Plain, 7)                                        \
  X(Time32, 21, "time32", Time32, Plain, 8)                                        \
  X(Time64, 22, "time64", Time64, Plain, 8)                                        \
  X(DateTime64, 23, "datetime64", DateTime64, Plain, 9)                            \
  X(Duration32, 24, "duration32", Duration32, Plain, 10)                           \
  X(Duration64, 25, "duration64", Duration64, Plain, 10)                           \
  X(Interval, 26, "interval", Interval, Plain, 16)                                 \
  X(String, 27, "string", Utf8String, Text, 5)                                     \
  X(LargeUtf8, 28, "large_utf8", LargeUtf8String, Text, 5)                         \
  X(Utf8View, 29, "utf8_view", Utf8StringView, Text, 5)                            \
  X(LargeUtf8View, 30, "large_utf8_view", LargeUtf8StringView, Text, 5)            \
  X(FixedUtf8, 31, "fixed_utf8", FixedUtf8String, Text, 5)                         \
  X(SizedUtf8, 32, "sized_utf8", SizedUtf8String, Text, 5)                         \
  X(Ascii, 33, "ascii", AsciiString, Text, 5)                                      \
  X(LargeAscii, 34, "large_ascii", LargeAsciiString, Text, 5)                      \
  X(AsciiView, 35, "ascii_view", AsciiStringView, Text, 5)                         \
  X(LargeAsciiView, 36, "large_ascii_view", LargeAsciiStringView, Text, 5)         \
  X(FixedAscii, 37, "fixed_ascii", FixedAsciiString, Text, 5)                      \
  X(SizedAscii, 38, "sized_ascii", SizedAsciiString, Text, 5)                      \
  X(Cp1252, 39, "cp1252", Cp1252String, Text, 5)                                   \
  X(LargeCp1252, 40, "large_cp1252", LargeCp1252String, Text, 5)                   \
  X(Cp1252View, 41, "cp1252_view", Cp1252StringView, Text, 5)                      \
  X(LargeCp1252View, 42, "large_cp1252_view", LargeCp1252StringView, Text, 5)      \
  X(FixedCp1252, 43, "fixed_cp1252", FixedCp1252String, Text, 5)                   \
  X(SizedCp1252, 44, "sized_cp1252", SizedCp1252String, Text, 5)                   \
  X(Country, 45, "country", Country, Text, 18)                                     \
  X(Ccy, 46, "ccy", Ccy, Text, 18)                                                 \
  X(Mic, 47, "mic", MicCode, Text, 18)                                             \
  X(Cfi, 48, "cfi", CfiCode, Text, 18)                                             \
  X(Side, 49, "side", Side, Plain, 18)                                             \
  X(State, 50, "state", State, Text, 18)                                           \
  X(TimeInForce, 51, "timeinforce", TimeInForce, Text, 18)                         \
  X(Isin, 52, "isin", IsinCode, Text, 18)                                          \
  X(Cusip, 53, "cusip", CusipCode, Text, 18)                                       \
  X(Sedol, 54, "sedol", SedolCode, Text, 18)                                       \
  X(Bloomberg, 55, "bloomberg", BloombergCode, Text, 18)                           \
  X(Uuid, 56, "uuid", Uuid, Plain, 17)                                             \
  X(Version, 57, "version", Version, Plain, 19)                                    \
  X(Url, 58, "url", Url, Object, 20)                                               \
  X(Urn, 59, "urn", Urn, Object, 25)                                               \
  X(Timezone, 60, "timezone", Timezone, Plain, 21)                                 \
  X(MimeType, 61, "mimetype", MimeType, Object, 22)                                \
  X(MediaType, 62, "mediatype", MediaType, Object, 23)                             \
  X(Bytes, 63, "bytes", Binary, Bytes, 6)                                          \
  X(LargeBinary, 64, "large_binary", LargeBinary, Bytes, 6)                        \
  X(BinaryView, 65, "binary_view", BinaryView, Bytes, 6)                           \
  X(LargeBinaryView, 66, "large_binary_view", LargeBinaryView, Bytes, 6)           \
  X(FixedBinary, 67, "fixed_binary", FixedBinary, Bytes, 6)                        \
  X(SizedBinary, 68, "sized_binary", SizedBinary, Bytes, 6)                        \
  X(Geometry, 69, "geometry", Geometry, Bytes, 14)                                 \
  X(Geography, 70, "geography", Geography, Bytes, 14)                              \
  X(Serie, 71, "serie", Serie, Sequence, 11)                                       \
  X(SerieView, 72, "serie_view", SerieView, Sequence, 11)                          \
  X(FixedSizeSerie, 73, "fixed_size_serie", FixedSizeSerie, Sequence, 11)          \
  X(LargeSerie, 74, "large_serie", LargeSerie, Sequence, 11)                       \
  X(LargeSerieView, 75, "large_serie_view", LargeSerieView, Sequence, 11)          \
  X(Map, 76, "map", Map, Object, 12)                                               \
  X(SortedMap, 77, "sorted_map", SortedMap, Object, 12)                            \
  X(Struct, 78, "struct", Struct, Object, 13)                                      \
  X(Variant, 79, "variant", Variant, Object, 26)                                   \
  X(Figi, 80, "figi", FIGICode, Text, 18)                                          \
  X(Unit, 81, "unit", Unit, Text, 18)

enum class ScalarTag : std::uint8_t {
#define X(Name, Tag, ...) Name = Tag,
  VORTHAL_FOR_EACH_SCALAR_KIND(X)
#undef X
};

inline constexpr std::size_t SCALAR_KIND_COUNT = 82;

namespace scalar_kind_internal {

struct KindRow {
  std::string_view name;
  DataTypeId::Code id;
  ScalarStorage storage;
  std::uint8_t rank;
};

inline constexpr std::array<KindRow, SCALAR_KIND_COUNT> KIND_ROWS = {{
#define X(Name, Tag, KindName, Id, Storage, Rank) \
  {KindName, DataTypeId::Id, ScalarStorage::Storage, Rank},
    VORTHAL_FOR_EACH_SCALAR_KIND(X)
#undef X
}};

constexpr bool tags_follow_rows() {
  std::size_t index = 0;
#define X(Name, Tag, ...) \
  if (Tag != index++) return false;
  VORTHAL_FOR_EACH_SCALAR_KIND(X)
#undef X
  return index == SCALAR_KIND_COUNT;
}
static_assert(tags_follow_rows(), "scalar tags are 0 to 81 in table order");

}  // namespace scalar_kind_internal

// The kind name of a tag, e.g. "string" for String, "bytes" for Bytes.
constexpr std::string_view scalar_kind_name(ScalarTag tag) {
  return scalar_kind_internal::KIND_ROWS[static_cast<std::size_t>(tag)].name;
}

// The datatype identifier every scalar of the tag proves.
constexpr DataTypeId scalar_kind_id(ScalarTag tag) {
  return scalar_kind_internal::KIND_ROWS[static_cast<std::size_t>(tag)].id;
}

constexpr ScalarStorage scalar_kind_storage(ScalarTag tag) {
  return scalar_kind_internal::KIND_ROWS[static_cast<std::size_t>(tag)].storage;
}

// value_rank
//
// The first key of the order of values and the first byte of their hash:
// one rank per family (every integer 2, every float 3, every string 5, ...).
constexpr std::uint8_t scalar_value_rank(ScalarTag tag) {
  return scalar_kind_internal::KIND_ROWS[static_cast<std::size_t>(tag)].rank;
}

// Families of tags. Strings are 27 to 44; codes are 45 to 55, 80 and 81.
constexpr bool is_integer_tag(ScalarTag tag) {
  return tag >= ScalarTag::I8 && tag <= ScalarTag::U128;
}
constexpr bool is_signed_integer_tag(ScalarTag tag) {
  return (tag >= ScalarTag::I8 && tag <= ScalarTag::I64) || tag == ScalarTag::I128;
}
constexpr bool is_float_tag(ScalarTag tag) {
  return tag >= ScalarTag::F16 && tag <= ScalarTag::F64;
}
constexpr bool is_decimal_tag(ScalarTag tag) {
  return tag >= ScalarTag::D32 && tag <= ScalarTag::D256;
}
// Dates, times, datetimes and durations (never the interval).
constexpr bool is_temporal_tag(ScalarTag tag) {
  return tag >= ScalarTag::Date32 && tag <= ScalarTag::Duration64;
}
constexpr bool is_string_tag(ScalarTag tag) {
  return tag >= ScalarTag::String && tag <= ScalarTag::SizedCp1252;
}
constexpr bool is_code_tag(ScalarTag tag) {
  return (tag >= ScalarTag::Country && tag <= ScalarTag::Bloomberg) || tag == ScalarTag::Figi ||
         tag == ScalarTag::Unit;
}
constexpr bool is_byte_tag(ScalarTag tag) {
  return tag >= ScalarTag::Bytes && tag <= ScalarTag::SizedBinary;
}
constexpr bool is_geospatial_tag(ScalarTag tag) {
  return tag == ScalarTag::Geometry || tag == ScalarTag::Geography;
}
constexpr bool is_sequence_tag(ScalarTag tag) {
  return tag >= ScalarTag::Serie && tag <= ScalarTag::LargeSerieView;
}
constexpr bool is_mapping_tag(ScalarTag tag) {
  return tag == ScalarTag::Map || tag == ScalarTag::SortedMap;
}
// The fixed_ and sized_ kinds, which carry their declared width.
constexpr bool has_width_tag(ScalarTag tag) {
  switch (tag) {
    case ScalarTag::FixedUtf8:
    case ScalarTag::SizedUtf8:
    case ScalarTag::FixedAscii:
    case ScalarTag::SizedAscii:
    case ScalarTag::FixedCp1252:
    case ScalarTag::SizedCp1252:
    case ScalarTag::FixedBinary:
    case ScalarTag::SizedBinary:
      return true;
    default:
      return false;
  }
}

// scalar_tag_of_id
//
// The tag of the scalars that prove a datatype identifier; none for union,
// dictionary and run_end_encoded, which no scalar proves.
std::optional<ScalarTag> scalar_tag_of_id(DataTypeId id);

}  // namespace vorthal
