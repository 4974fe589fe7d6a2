// core/scalar/value_reading.h: small routines that readers of values share: a
// naive date-time read into a datetime64, the narrowings of time and duration
// counts to 32 bits, the physical range of a run-end encoded array that covers
// a row range, and the fixed messages of size and range failures.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <utility>

#include "core/error.h"
#include "core/result.h"
#include "core/scalar/scalar.h"
#include "core/temporal/temporal_unit.h"

namespace vorthal {

// The messages of size and range failures of the Arrow gathering code, the
// Arrow IPC stream reader and the row counter of stored media, which raise
// them as errors of their own layer.
inline constexpr StaticText MASKED_PAYLOAD_EXCEEDS_USIZE =
    "masked Arrow selected source payload exceeds usize";
inline constexpr StaticText EXTENDED_RANGE_COUNT_EXCEEDS_USIZE =
    "extended range count exceeds usize";
inline constexpr StaticText EXTENDED_RANGE_EXCEEDS_CHILD = "extended source range exceeds its child";
inline constexpr StaticText IPC_STREAM_OFFSET_EXCEEDS_U64 = "IPC stream offset exceeds u64::MAX";

// read_naive_datetime
//
// A datetime64 of the naive zone read from a date and optional clock
// (temporal::parse_datetime under the subject "datetime", whose error is the
// answer), in the unit its precision gives. Text after the date-time fails
// with Parse "datetime", "a naive datetime carries no zone" where it begins;
// a unit that is no Arrow time unit with InvalidRecord at "$", "datetime64
// requires an Arrow time unit".
Result<Scalar> read_naive_datetime(std::string_view text);

// read_datetime_text
//
// A datetime64 read from text: the instant and zone of a timestamp
// (temporal::parse_timestamp) when the text reads as one, else a naive
// date-time (read_naive_datetime, whose error is the answer).
Result<Scalar> read_datetime_text(std::string_view text);

// narrow_time32
//
// The count as 32 bits with its unit, or InvalidRecord at "$": "time count
// {count} does not fit time32".
Result<std::pair<std::int32_t, TimeUnit>> narrow_time32(std::int64_t count, TimeUnit unit);

// narrow_duration32
//
// The count as 32 bits with its unit, or InvalidRecord at "$": "duration
// count {count} does not fit duration32".
Result<std::pair<std::int32_t, TimeUnit>> narrow_duration32(std::int64_t count, TimeUnit unit);

// RunEndRangeExtend
//
// The caller's step that copies the values child's physical rows [start, end)
// into its output.
using RunEndRangeExtend = std::function<Result<void>(std::int64_t start, std::int64_t end)>;

// extend_run_end_range
//
// Extends the output with the physical rows of a run-end encoded array (16-bit
// run ends, a logical offset, a values child of values_length rows) that cover
// the logical rows [start, end). With more than one run end the physical
// start is the run holding row start + offset and the physical end one past
// the run holding row end - 1 + offset, both found by binary search; with at
// most one run end the range is [0, 1) and the child must not be empty. A
// physical range that runs backwards or past the child fails with Arrow
// Invalid, "extended source range exceeds its child"; an empty one extends
// nothing; the extend step's failure is answered unchanged.
Result<void> extend_run_end_range(std::span<const std::int16_t> run_ends, std::int64_t offset,
                                  std::int64_t values_length, std::int64_t start,
                                  std::int64_t end, const RunEndRangeExtend& extend);

}  // namespace vorthal
