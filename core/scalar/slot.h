// core/scalar/slot.h: scalars built from the physical slot of an Arrow array
// row, and two small readers of values inside JSON documents.
//
// A row of an Arrow array holds a physical slot (an integer, a pair of
// integers, a byte run, a text run); its declared datatype says which scalar
// it is. Each builder below takes the declared datatype and one slot value and
// answers that scalar, or a SlotRefusal: a mismatch when it does not build the
// datatype it was handed, or an InvalidRecord error at "$" when the datatype's
// unit is one Arrow cannot store. The column reader picks the builder by
// datatype and turns a refusal into its own error.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

#include "core/datatype/datatype.h"
#include "core/datatype/datatype_id.h"
#include "core/error.h"
#include "core/result.h"
#include "core/scalar/scalar.h"
#include "core/version/version_value.h"

namespace vorthal {

class Int256;
class JsonNode;

// SlotMismatch
//
// A builder handed a datatype it does not build: the builder's text of the
// slot it expects ("a byte run", "a time32 slot", ...) and the identifier of
// the datatype it was handed.
struct SlotMismatch {
  StaticText expected;
  DataTypeId actual;
};

// SlotRefusal
//
// Why a slot builder built nothing: a SlotMismatch, or an Error (the unit of a
// datatype of the right family refused, a count that does not fit).
class SlotRefusal {
 public:
  SlotRefusal(SlotMismatch mismatch) : refusal_(mismatch) {}  // NOLINT(google-explicit-constructor)
  explicit SlotRefusal(Error error) : refusal_(std::move(error)) {}

  // The mismatch, or nullptr for an error.
  const SlotMismatch* mismatch() const noexcept { return std::get_if<SlotMismatch>(&refusal_); }
  // The error, or nullptr for a mismatch.
  const Error* error() const noexcept { return std::get_if<Error>(&refusal_); }

  // into_error
  //
  // The refusal as an Error: an error as it is; a mismatch as the record
  // layer's error_with_value, "expected a byte run, got utf8" at "$".
  Error into_error() &&;

 private:
  std::variant<SlotMismatch, Error> refusal_;
};

using SlotResult = Result<Scalar, SlotRefusal>;

// scalar_from_bytes_slot
//
// binary, large_binary, binary_view, large_binary_view, fixed_binary and
// sized_binary: the byte kind of the same layout (bytes for binary) holding a
// copy of the run, inline up to 30 bytes and in a new shared block beyond;
// fixed_binary and sized_binary carry the datatype's width. Any other
// datatype is a mismatch, "a byte run".
SlotResult scalar_from_bytes_slot(const DataType& type, std::span<const std::uint8_t> bytes);

// scalar_from_text_slot
//
// Every string datatype (utf8 to sized_cp1252): the string kind of the same
// layout holding a copy of the text, inline up to 23 bytes and in a new shared
// block beyond, with the datatype's width for the fixed and sized layouts.
// The text is UTF-8, as Arrow's string arrays are. Any other datatype is a
// mismatch, "a text run".
SlotResult scalar_from_text_slot(const DataType& type, std::string_view text);

// scalar_from_time32_slot
//
// time32 of second or millisecond: the count in the datatype's unit, naive.
// Another unit is InvalidRecord at "$", "time32 unit must be second or
// millisecond"; another datatype a mismatch, "a time32 slot".
SlotResult scalar_from_time32_slot(const DataType& type, std::int32_t count);

// scalar_from_time64_slot
//
// time64 of microsecond or nanosecond, naive ("time64 unit must be
// microsecond or nanosecond"; mismatch "a time64 slot").
SlotResult scalar_from_time64_slot(const DataType& type, std::int64_t count);

// scalar_from_datetime_slot
//
// datetime64 of second to nanosecond, with the datatype's unit and zone
// ("datetime64 requires an Arrow time unit"; mismatch "a datetime slot").
SlotResult scalar_from_datetime_slot(const DataType& type, std::int64_t count);

// scalar_from_duration32_slot
//
// duration32: the count must fit signed 32 bits, checked before the unit
// (error_with_value naming "duration32" and the count), and the unit must be
// fixed, day to nanosecond ("duration32 requires a fixed temporal unit");
// naive. Mismatch "a duration32 slot".
SlotResult scalar_from_duration32_slot(const DataType& type, std::int64_t count);

// scalar_from_duration64_slot
//
// duration64 of a fixed unit, naive ("duration64 requires a fixed temporal
// unit"; mismatch "a duration64 slot").
SlotResult scalar_from_duration64_slot(const DataType& type, std::int64_t count);

// scalar_from_decimal32_slot, scalar_from_decimal128_slot,
// scalar_from_decimal256_slot
//
// decimal32, decimal128 and decimal256: d32, d128 or d256 of the coefficient
// at the datatype's scale. Another datatype is a mismatch, "a decimal32
// slot", "a decimal128 slot" or "a decimal256 slot".
SlotResult scalar_from_decimal32_slot(const DataType& type, std::int32_t coefficient);
SlotResult scalar_from_decimal128_slot(const DataType& type, Int128 coefficient);
SlotResult scalar_from_decimal256_slot(const DataType& type, const Int256& coefficient);

// scalar_from_day_time_slot
//
// The day_time interval of the days and milliseconds: 0 months, the days, the
// milliseconds as nanoseconds. The datatype is not looked at; never refuses.
SlotResult scalar_from_day_time_slot(const DataType& type, std::int32_t days,
                                     std::int32_t milliseconds);

// --- Values inside JSON documents -------------------------------------------

// version_from_document
//
// A version held by a document as its text, read with Version::from_str.
// Fails with a Json error: the version reader's message when the text does
// not read, "invalid type: expected a version text, got ..." for a node that
// is no string.
Result<Version> version_from_document(const JsonNode& node);

// mapping_entries_from_json
//
// The entries of a mapping written in JSON as one array of [key, value]
// arrays, in the array's order; read_value reads each key and each value and
// its error is answered as it is. Anything else where an array is due is a
// Json error: "invalid type: expected an array of [key, value] pairs, got
// ..." for the outer node, "invalid type: expected a [key, value] pair, got
// ..." for an entry that is no array, "invalid length 3, expected a [key,
// value] pair" for one of another length than two.
Result<MappingEntries> mapping_entries_from_json(
    const JsonNode& node, const std::function<Result<Scalar>(const JsonNode&)>& read_value);

}  // namespace vorthal
