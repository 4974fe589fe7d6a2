// core/scalar/structural_wire.h: StructuralWire, the read form of a scalar
// document, its 60 kinds and their names, and the readers that build it from
// JSON text or from buffered content.
//
// A scalar document is a pair of a kind name under "type" and the payload
// under "value" (core/scalar/scalar_document.h writes it): an object with the
// two members in either order, other members skipped, or an array of the two.
// The kind may also be given as its index, an integer from 0 to 59. Reading
// happens in two steps: the document becomes a StructuralWire (the kind and
// its payload as read, every shape checked), which into_scalar turns into the
// Scalar after the checks of the payload that the shape cannot express: code
// texts, locations and media types, WKB, the units and zones of temporal
// values, duplicate map keys and field names.
//
// Nested values (sequence items, map keys and values, struct fields) are read
// and converted in turn; the first failure ends the read and nothing partial
// is answered. Nesting is bounded by the readers' limit of
// SCALAR_DOCUMENT_MAX_DEPTH arrays and objects.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "core/json/json_tree.h"
#include "core/result.h"
#include "core/scalar/scalar.h"
#include "core/scalar/wire_source.h"
#include "core/string/small_bytes.h"
#include "core/string/small_string.h"
#include "core/temporal/temporal_unit.h"
#include "core/temporal/timezone.h"

namespace vorthal {

// X(Enumerator, index, written name, scalar tag): the kinds in index order.
// "string" and "bytes" take the layout their payload names; their tag here is
// the plain layout.
#define VORTHAL_FOR_EACH_STRUCTURAL_WIRE_KIND(X)        \
  X(Null, 0, "null", Null)                              \
  X(Bool, 1, "bool", Boolean)                           \
  X(I8, 2, "i8", I8)                                    \
  X(I16, 3, "i16", I16)                                 \
  X(I32, 4, "i32", I32)                                 \
  X(I64, 5, "i64", I64)                                 \
  X(U8, 6, "u8", U8)                                    \
  X(U16, 7, "u16", U16)                                 \
  X(U32, 8, "u32", U32)                                 \
  X(U64, 9, "u64", U64)                                 \
  X(I128, 10, "i128", I128)                             \
  X(U128, 11, "u128", U128)                             \
  X(F16, 12, "f16", F16)                                \
  X(F32, 13, "f32", F32)                                \
  X(F64, 14, "f64", F64)                                \
  X(D32, 15, "d32", D32)                                \
  X(D64, 16, "d64", D64)                                \
  X(D128, 17, "d128", D128)                             \
  X(D256, 18, "d256", D256)                             \
  X(String, 19, "string", String)                       \
  X(Country, 20, "country", Country)                    \
  X(Ccy, 21, "ccy", Ccy)                                \
  X(Mic, 22, "mic", Mic)                                \
  X(Cfi, 23, "cfi", Cfi)                                \
  X(Isin, 24, "isin", Isin)                             \
  X(Cusip, 25, "cusip", Cusip)                          \
  X(Sedol, 26, "sedol", Sedol)                          \
  X(Bloomberg, 27, "bloomberg", Bloomberg)              \
  X(Side, 28, "side", Side)                             \
  X(State, 29, "state", State)                          \
  X(TimeInForce, 30, "timeinforce", TimeInForce)        \
  X(Uuid, 31, "uuid", Uuid)                             \
  X(Version, 32, "version", Version)                    \
  X(Timezone, 33, "timezone", Timezone)                 \
  X(MimeType, 34, "mimetype", MimeType)                 \
  X(MediaType, 35, "mediatype", MediaType)              \
  X(Url, 36, "url", Url)                                \
  X(Urn, 37, "urn", Urn)                                \
  X(Bytes, 38, "bytes", Bytes)                          \
  X(Geometry, 39, "geometry", Geometry)                 \
  X(Geography, 40, "geography", Geography)              \
  X(Date32, 41, "date32", Date32)                       \
  X(Date64, 42, "date64", Date64)                       \
  X(Time32, 43, "time32", Time32)                       \
  X(Time64, 44, "time64", Time64)                       \
  X(DateTime64, 45, "datetime64", DateTime64)           \
  X(Duration32, 46, "duration32", Duration32)           \
  X(Duration64, 47, "duration64", Duration64)           \
  X(Interval, 48, "interval", Interval)                 \
  X(Serie, 49, "serie", Serie)                          \
  X(SerieView, 50, "serie_view", SerieView)             \
  X(FixedSizeSerie, 51, "fixed_size_serie", FixedSizeSerie) \
  X(LargeSerie, 52, "large_serie", LargeSerie)          \
  X(LargeSerieView, 53, "large_serie_view", LargeSerieView) \
  X(Map, 54, "map", Map)                                \
  X(SortedMap, 55, "sorted_map", SortedMap)             \
  X(Struct, 56, "struct", Struct)                       \
  X(Variant, 57, "variant", Variant)                    \
  X(Figi, 58, "figi", Figi)                             \
  X(Unit, 59, "unit", Unit)

enum class StructuralWireKind : std::uint8_t {
#define X(Name, Index, ...) Name = Index,
  VORTHAL_FOR_EACH_STRUCTURAL_WIRE_KIND(X)
#undef X
};

inline constexpr std::size_t STRUCTURAL_WIRE_KIND_COUNT = 60;

// The 69 names a document's "type" may hold, in index order: each kind's
// written name, the sequences also under their list spellings ("list" for
// serie; "list_view" and "list_view_serie" for serie_view; and so on).
inline constexpr std::size_t STRUCTURAL_WIRE_NAME_COUNT = 69;
extern const std::array<std::string_view, STRUCTURAL_WIRE_NAME_COUNT> STRUCTURAL_WIRE_NAMES;

// structural_wire_kind_name
//
// The name a kind is written with ("bool", "serie", "datetime64", ...).
std::string_view structural_wire_kind_name(StructuralWireKind kind);

// structural_wire_kind_from_name
//
// The kind a name or alias stands for, matched exactly (case matters); none
// for any other text.
std::optional<StructuralWireKind> structural_wire_kind_from_name(std::string_view name);

// structural_wire_kind_of
//
// The kind a scalar of the tag is written as: "string" for every string
// layout, "bytes" for every byte layout, the kind of the same name otherwise.
StructuralWireKind structural_wire_kind_of(ScalarTag tag);

// structural_wire_tag
//
// The scalar tag a kind produces (the plain layout for "string" and "bytes").
ScalarTag structural_wire_tag(StructuralWireKind kind);

// TemporalTriple
//
// The triple form of a temporal payload: a count, its unit and its zone. The
// count of the 32-bit kinds (date32, time32, duration32) is read within 32
// bits.
struct TemporalTriple {
  std::int64_t count = 0;
  TimeUnit unit = TimeUnit::Second;
  Timezone zone = Timezone::NAIVE;
};

// A temporal payload: the triple, or the text of the kind's text form.
using TemporalPayload = std::variant<TemporalTriple, SmallString>;

// The metadata and value bytes of a variant payload.
struct VariantPayload {
  SmallBytes metadata;
  SmallBytes value;
};

// StructuralWire
//
// A scalar document as read: its kind and the kind's payload, which is
//   null:                                   std::monostate
//   bool, integers, floats, decimals,
//     version, string, bytes:               the Scalar it already is
//   codes, uuid, timezone, mimetype,
//     mediatype, url, urn:                  the text (SmallString)
//   geometry, geography:                    the WKB bytes (SmallBytes)
//   temporals:                              TemporalPayload
//   interval:                               the Interval, its layout checked
//   sequences:                              the items (std::vector<Scalar>)
//   map, sorted_map:                        the entries (MappingEntries)
//   struct:                                 the fields in document order
//   variant:                                VariantPayload
struct StructuralWire {
  using Payload = std::variant<std::monostate, Scalar, SmallString, SmallBytes, TemporalPayload,
                               Interval, std::vector<Scalar>, MappingEntries, RecordFields,
                               VariantPayload>;

  StructuralWireKind kind = StructuralWireKind::Null;
  Payload payload;

  // into_scalar
  //
  // The scalar of the kind, after the payload's checks:
  //   codes: parse_code_value of the text (core/codes/code_parse.h);
  //   uuid: Uuid::parse; timezone: Timezone::from_str; mimetype:
  //     MimeType::from_value; mediatype: MediaType::from_str; url: Url::parse;
  //     urn: Uri::parse then Urn::parse;
  //   geometry, geography: exactly one WKB geometry (read_wkb_value);
  //   date32, date64: a text is a date (temporal::parse_date); a triple needs
  //     the unit day (millisecond for date64), else "date32 unit must be day"
  //     ("date64 unit must be millisecond"), then the naive zone, else
  //     "date32 timezone must be NAIVE" ("date64 ...");
  //   time32, time64: a text is a time of day (temporal::parse_time), whose
  //     count must fit 32 bits for time32 (narrow_time32); the unit must be
  //     second or millisecond ("time32 unit must be second or millisecond")
  //     or microsecond or nanosecond ("time64 unit must be microsecond or
  //     nanosecond"); a triple then needs the naive zone ("time32 timezone
  //     must be NAIVE because its datatype has no timezone", the same for
  //     time64);
  //   datetime64: a text is a timestamp (temporal::parse_timestamp), else a
  //     naive date-time (read_naive_datetime, whose error is the answer); a
  //     triple needs an Arrow time unit ("datetime64 requires an Arrow time
  //     unit") and keeps its zone;
  //   duration32, duration64: a text is a duration (temporal::parse_duration)
  //     whose count must fit 32 bits for duration32 (narrow_duration32); a
  //     triple needs the naive zone first, else the bare Json error
  //     "duration32 timezone must be NAIVE" ("duration64 ..."), then a fixed
  //     unit ("duration32 requires a fixed temporal unit", "duration64 ...");
  //   sequences: a run of the items, under the kind's own tag;
  //   map: Scalar::mapping_from_entries; sorted_map: the same, relabelled;
  //   struct: StructValue::from_pairs;
  //   variant: variant_value_new.
  // The quoted temporal refusals are InvalidRecord at "$"; every other
  // refusal is the checker's own Error. A payload of the wrong alternative
  // for the kind is a broken invariant.
  Result<Scalar> into_scalar() &&;
};

// read_structural_wire_json
//
// One scalar document read from the whole JSON text (white space around it
// allowed) into its read form. Every failure is a Json error with the line and
// column where reading stopped.
Result<StructuralWire> read_structural_wire_json(std::string_view text);

// structural_wire_from_content
//
// The scalar of a document held as buffered content: read, then
// into_scalar. Failures are Json errors without a position: the reader's own,
// or a value check's display text.
Result<Scalar> structural_wire_from_content(const JsonNode& content);

// interval_wire_from_content, interval_wire_from_json
//
// An interval record: an object of "months" (signed 32-bit), "days" (signed
// 32-bit), "nanoseconds" (signed 64-bit) and "unit" (a layout name read by
// TemporalUnit::from_str), other members skipped, or an array of the four in
// that order. Missing, repeated and mistyped members are document errors
// ("missing field `days`", "duplicate field `unit`", "invalid length 3,
// expected struct Wire with 4 elements"). The components must fit the layout,
// else the display text of InvalidRecord at "$", "Interval components do not
// fit the selected layout": year_month holds no days or nanoseconds, day_time
// no months and whole milliseconds within 32 bits, month_day_nano anything;
// the fixed units are no layout.
Result<Interval> interval_wire_from_content(const JsonNode& content);
Result<Interval> interval_wire_from_json(std::string_view text);

}  // namespace vorthal
