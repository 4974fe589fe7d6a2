// core/datatype/datatype_id.h: the one-byte codes of datatype kinds (DataTypeId),
// their canonical names, their coarse kinds (DataTypeKind), the variant tags
// of DataType (DataTypeTag) and union modes.
//
// Two lists are written here once and everything else expands from them:
// VORTHAL_FOR_EACH_DATATYPE lists the 83 DataType variants in tag order with
// their codes; VORTHAL_FOR_EACH_DATATYPE_ID lists the 85 codes in code order
// with their names and kinds (int128 and uint128 name scalar kinds only).
// The two orders differ and neither is derived from the other.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/result.h"

namespace vorthal {

// X(Variant, tag, code, name)
#define VORTHAL_FOR_EACH_DATATYPE(X)                      \
  X(Null, 0, 0x00, "null")                                \
  X(Boolean, 1, 0x09, "boolean")                          \
  X(Int8, 2, 0x11, "int8")                                \
  X(Int16, 3, 0x12, "int16")                              \
  X(Int32, 4, 0x13, "int32")                              \
  X(Int64, 5, 0x14, "int64")                              \
  X(UInt8, 6, 0x19, "uint8")                              \
  X(UInt16, 7, 0x1A, "uint16")                            \
  X(UInt32, 8, 0x1B, "uint32")                            \
  X(UInt64, 9, 0x1C, "uint64")                            \
  X(Float16, 10, 0x21, "float16")                         \
  X(Float32, 11, 0x22, "float32")                         \
  X(Float64, 12, 0x23, "float64")                         \
  X(DateTime64, 13, 0x31, "datetime64")                   \
  X(Date32, 14, 0x32, "date32")                           \
  X(Date64, 15, 0x33, "date64")                           \
  X(Time32, 16, 0x34, "time32")                           \
  X(Time64, 17, 0x35, "time64")                           \
  X(Duration32, 18, 0x36, "duration32")                   \
  X(Duration64, 19, 0x37, "duration64")                   \
  X(Interval, 20, 0x38, "interval")                       \
  X(Binary, 21, 0x41, "binary")                           \
  X(LargeBinary, 22, 0x42, "large_binary")                \
  X(BinaryView, 23, 0x43, "binary_view")                  \
  X(LargeBinaryView, 24, 0x44, "large_binary_view")       \
  X(FixedBinary, 25, 0x45, "fixed_binary")                \
  X(SizedBinary, 26, 0x46, "sized_binary")                \
  X(Utf8String, 27, 0x51, "utf8")                         \
  X(LargeUtf8String, 28, 0x52, "large_utf8")              \
  X(Utf8StringView, 29, 0x53, "utf8_view")                \
  X(LargeUtf8StringView, 30, 0x54, "large_utf8_view")     \
  X(FixedUtf8String, 31, 0x55, "fixed_utf8")              \
  X(SizedUtf8String, 32, 0x56, "sized_utf8")              \
  X(AsciiString, 33, 0x57, "ascii")                       \
  X(LargeAsciiString, 34, 0x58, "large_ascii")            \
  X(AsciiStringView, 35, 0x59, "ascii_view")              \
  X(LargeAsciiStringView, 36, 0x5A, "large_ascii_view")   \
  X(FixedAsciiString, 37, 0x5B, "fixed_ascii")            \
  X(SizedAsciiString, 38, 0x5C, "sized_ascii")            \
  X(Cp1252String, 39, 0x5D, "cp1252")                     \
  X(LargeCp1252String, 40, 0x5E, "large_cp1252")          \
  X(Cp1252StringView, 41, 0x5F, "cp1252_view")            \
  X(LargeCp1252StringView, 42, 0x60, "large_cp1252_view") \
  X(FixedCp1252String, 43, 0x61, "fixed_cp1252")          \
  X(SizedCp1252String, 44, 0x62, "sized_cp1252")          \
  X(Country, 45, 0x71, "country")                         \
  X(Ccy, 46, 0x72, "ccy")                                 \
  X(MicCode, 47, 0x73, "mic")                             \
  X(CfiCode, 48, 0x74, "cfi")                             \
  X(IsinCode, 49, 0x78, "isin")                           \
  X(Side, 50, 0x75, "side")                               \
  X(State, 51, 0x76, "state")                             \
  X(TimeInForce, 52, 0x77, "timeinforce")                 \
  X(Uuid, 53, 0x81, "uuid")                               \
  X(Version, 54, 0x63, "version")                         \
  X(Url, 55, 0x64, "url")                                 \
  X(Urn, 56, 0x65, "urn")                                 \
  X(Serie, 57, 0x91, "serie")                             \
  X(SerieView, 58, 0x93, "serie_view")                    \
  X(FixedSizeSerie, 59, 0x95, "fixed_size_serie")         \
  X(LargeSerie, 60, 0x92, "large_serie")                  \
  X(LargeSerieView, 61, 0x94, "large_serie_view")         \
  X(Struct, 62, 0x96, "struct")                           \
  X(Union, 63, 0x99, "union")                             \
  X(Dictionary, 64, 0x9A, "dictionary")                   \
  X(Decimal32, 65, 0x29, "decimal32")                     \
  X(Decimal64, 66, 0x2A, "decimal64")                     \
  X(Decimal128, 67, 0x2B, "decimal128")                   \
  X(Decimal256, 68, 0x2C, "decimal256")                   \
  X(Map, 69, 0x97, "map")                                 \
  X(SortedMap, 70, 0x98, "sorted_map")                    \
  X(RunEndEncoded, 71, 0x9B, "run_end_encoded")           \
  X(Variant, 72, 0x9C, "variant")                         \
  X(Geometry, 73, 0xB1, "geometry")                       \
  X(Geography, 74, 0xB2, "geography")                     \
  X(Timezone, 75, 0x66, "timezone")                       \
  X(MimeType, 76, 0x67, "mimetype")                       \
  X(MediaType, 77, 0x68, "mediatype")                     \
  X(CusipCode, 78, 0x79, "cusip")                         \
  X(SedolCode, 79, 0x7A, "sedol")                         \
  X(BloombergCode, 80, 0x7B, "bloomberg")                 \
  X(FIGICode, 81, 0x7C, "figi")                           \
  X(Unit, 82, 0x7D, "unit")

// X(Identifier, code, name, kind)
#define VORTHAL_FOR_EACH_DATATYPE_ID(X)                     \
  X(Null, 0x00, "null", Null)                               \
  X(Boolean, 0x09, "boolean", Boolean)                      \
  X(Int8, 0x11, "int8", Integer)                            \
  X(Int16, 0x12, "int16", Integer)                          \
  X(Int32, 0x13, "int32", Integer)                          \
  X(Int64, 0x14, "int64", Integer)                          \
  X(Int128, 0x15, "int128", Integer)                        \
  X(UInt8, 0x19, "uint8", Integer)                          \
  X(UInt16, 0x1A, "uint16", Integer)                        \
  X(UInt32, 0x1B, "uint32", Integer)                        \
  X(UInt64, 0x1C, "uint64", Integer)                        \
  X(UInt128, 0x1D, "uint128", Integer)                      \
  X(Float16, 0x21, "float16", Floating)                     \
  X(Float32, 0x22, "float32", Floating)                     \
  X(Float64, 0x23, "float64", Floating)                     \
  X(Decimal32, 0x29, "decimal32", Decimal)                  \
  X(Decimal64, 0x2A, "decimal64", Decimal)                  \
  X(Decimal128, 0x2B, "decimal128", Decimal)                \
  X(Decimal256, 0x2C, "decimal256", Decimal)                \
  X(DateTime64, 0x31, "datetime64", Temporal)               \
  X(Date32, 0x32, "date32", Temporal)                       \
  X(Date64, 0x33, "date64", Temporal)                       \
  X(Time32, 0x34, "time32", Temporal)                       \
  X(Time64, 0x35, "time64", Temporal)                       \
  X(Duration32, 0x36, "duration32", Temporal)               \
  X(Duration64, 0x37, "duration64", Temporal)               \
  X(Interval, 0x38, "interval", Temporal)                   \
  X(Binary, 0x41, "binary", Bytes)                          \
  X(LargeBinary, 0x42, "large_binary", Bytes)               \
  X(BinaryView, 0x43, "binary_view", Bytes)                 \
  X(LargeBinaryView, 0x44, "large_binary_view", Bytes)      \
  X(FixedBinary, 0x45, "fixed_binary", Bytes)               \
  X(SizedBinary, 0x46, "sized_binary", Bytes)               \
  X(Utf8String, 0x51, "utf8", Text)                         \
  X(LargeUtf8String, 0x52, "large_utf8", Text)              \
  X(Utf8StringView, 0x53, "utf8_view", Text)                \
  X(LargeUtf8StringView, 0x54, "large_utf8_view", Text)     \
  X(FixedUtf8String, 0x55, "fixed_utf8", Text)              \
  X(SizedUtf8String, 0x56, "sized_utf8", Text)              \
  X(AsciiString, 0x57, "ascii", Text)                       \
  X(LargeAsciiString, 0x58, "large_ascii", Text)            \
  X(AsciiStringView, 0x59, "ascii_view", Text)              \
  X(LargeAsciiStringView, 0x5A, "large_ascii_view", Text)   \
  X(FixedAsciiString, 0x5B, "fixed_ascii", Text)            \
  X(SizedAsciiString, 0x5C, "sized_ascii", Text)            \
  X(Cp1252String, 0x5D, "cp1252", Text)                     \
  X(LargeCp1252String, 0x5E, "large_cp1252", Text)          \
  X(Cp1252StringView, 0x5F, "cp1252_view", Text)            \
  X(LargeCp1252StringView, 0x60, "large_cp1252_view", Text) \
  X(FixedCp1252String, 0x61, "fixed_cp1252", Text)          \
  X(SizedCp1252String, 0x62, "sized_cp1252", Text)          \
  X(Version, 0x63, "version", Text)                         \
  X(Url, 0x64, "url", Text)                                 \
  X(Urn, 0x65, "urn", Text)                                 \
  X(Timezone, 0x66, "timezone", Text)                       \
  X(MimeType, 0x67, "mimetype", Text)                       \
  X(MediaType, 0x68, "mediatype", Text)                     \
  X(Country, 0x71, "country", Code)                         \
  X(Ccy, 0x72, "ccy", Code)                                 \
  X(MicCode, 0x73, "mic", Code)                             \
  X(CfiCode, 0x74, "cfi", Code)                             \
  X(Side, 0x75, "side", Code)                               \
  X(State, 0x76, "state", Code)                             \
  X(TimeInForce, 0x77, "timeinforce", Code)                 \
  X(IsinCode, 0x78, "isin", Code)                           \
  X(CusipCode, 0x79, "cusip", Code)                         \
  X(SedolCode, 0x7A, "sedol", Code)                         \
  X(BloombergCode, 0x7B, "bloomberg", Code)                 \
  X(FIGICode, 0x7C, "figi", Code)                           \
  X(Unit, 0x7D, "unit", Code)                               \
  X(Uuid, 0x81, "uuid", Uuid)                               \
  X(Serie, 0x91, "serie", Nested)                           \
  X(LargeSerie, 0x92, "large_serie", Nested)                \
  X(SerieView, 0x93, "serie_view", Nested)                  \
  X(LargeSerieView, 0x94, "large_serie_view", Nested)       \
  X(FixedSizeSerie, 0x95, "fixed_size_serie", Nested)       \
  X(Struct, 0x96, "struct", Nested)                         \
  X(Map, 0x97, "map", Nested)                               \
  X(SortedMap, 0x98, "sorted_map", Nested)                  \
  X(Union, 0x99, "union", Nested)                           \
  X(Dictionary, 0x9A, "dictionary", Nested)                 \
  X(RunEndEncoded, 0x9B, "run_end_encoded", Nested)         \
  X(Variant, 0x9C, "variant", Nested)                       \
  X(Geometry, 0xB1, "geometry", Geospatial)                 \
  X(Geography, 0xB2, "geography", Geospatial)

// The twelve coarse kinds, in their fixed order.
enum class DataTypeKind : std::uint8_t {
  Null,
  Boolean,
  Integer,
  Floating,
  Decimal,
  Temporal,
  Text,
  Code,
  Bytes,
  Nested,
  Geospatial,
  Uuid,
};

// The name of a coarse kind: "null", "boolean", "integer", ...
std::string_view datatype_kind_name(DataTypeKind kind);

// datatype_kind_from_str
//
// Reads a coarse kind by its name, exact in length and ignoring ASCII case
// only. Fails with a Parse error (target "datatype kind") listing the names.
Result<DataTypeKind> datatype_kind_from_str(std::string_view text);

// The variant position of a DataType, 0 to 82, in tag order.
enum class DataTypeTag : std::uint8_t {
#define X(Variant, tag, code, name) Variant = tag,
  VORTHAL_FOR_EACH_DATATYPE(X)
#undef X
};

inline constexpr int DATATYPE_TAG_COUNT = 83;

// DataTypeId
//
// The parameter-free identifier of a datatype kind: one byte whose high four
// bits are its family. Integers, temporals and byte layouts are recognised by
// the family nibble; the string leaves straddle nibbles 5 and 6 and are never
// recognised that way.
class DataTypeId {
 public:
  enum Code : std::uint8_t {
#define X(Identifier, code, name, kind) Identifier = code,
    VORTHAL_FOR_EACH_DATATYPE_ID(X)
#undef X
  };

  constexpr DataTypeId(Code code) : code_(code) {}  // NOLINT: implicit by design

  constexpr std::uint8_t code() const { return code_; }
  constexpr bool operator==(const DataTypeId&) const = default;

  // The canonical name of the identifier, e.g. "large_utf8".
  std::string_view name() const;
  DataTypeKind kind() const;

  constexpr bool is_integer() const { return (code_ & 0xF0) == 0x10; }
  constexpr bool is_temporal() const { return (code_ & 0xF0) == 0x30; }
  constexpr bool is_byte_layout() const { return (code_ & 0xF0) == 0x40; }
  constexpr bool is_registered_code() const { return code_ >= 0x70 && code_ <= 0x7F; }

  // from_str
  //
  // Reads an identifier by name: exact in length, ignoring ASCII case only
  // (no trimming or folding), then the legacy list spellings. Fails with
  // UnknownDataType holding the text.
  static Result<DataTypeId> from_str(std::string_view text);

  // from_legacy_list_name
  //
  // "list", "large_list", "list_view", "large_list_view" and
  // "fixed_size_list", ignoring ASCII case, as the serie identifiers.
  static std::optional<DataTypeId> from_legacy_list_name(std::string_view text);

 private:
  std::uint8_t code_;
};

// The identifier of a variant tag.
DataTypeId datatype_id_of(DataTypeTag tag);

// The canonical name of a variant tag, e.g. "fixed_size_serie".
inline std::string_view datatype_tag_name(DataTypeTag tag) { return datatype_id_of(tag).name(); }

// The layout of a union.
enum class UnionMode : std::uint8_t { Sparse = 0, Dense = 1 };

// "sparse" or "dense".
std::string_view union_mode_name(UnionMode mode);

// union_mode_from_str
//
// Reads "sparse" or "dense", ignoring ASCII case and surrounding white space.
// Fails with a Parse error (target "union mode").
Result<UnionMode> union_mode_from_str(std::string_view text);

}  // namespace vorthal
