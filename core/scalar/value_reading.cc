#include "core/scalar/value_reading.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "core/scalar/temporal_text.h"
#include "core/temporal/timezone.h"

namespace vorthal {

namespace {

Error vr_run_end_range_error() {
  return Error::arrow(ArrowError(ArrowCode::Invalid, std::string(EXTENDED_RANGE_EXCEEDS_CHILD.view())));
}

bool vr_fits_i32(std::int64_t count) {
  return count >= std::numeric_limits<std::int32_t>::min() &&
         count <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

Result<Scalar> read_naive_datetime(std::string_view text) {
  VORTHAL_ASSIGN_OR_RETURN(const temporal::CountReading reading,
                           temporal::parse_datetime(text, "datetime"));
  if (reading.end != text.size()) {
    return temporal::parse_error("datetime", reading.end, "a naive datetime carries no zone");
  }
  if (!temporal::units_per_second(reading.unit)) {
    return Error::invalid_record("$", "datetime64 requires an Arrow time unit");
  }
  return Scalar::temporal(ScalarTag::DateTime64, reading.count, reading.unit,
                          Timezone::NAIVE.code());
}

Result<Scalar> read_datetime_text(std::string_view text) {
  const Result<temporal::TimestampReading> stamp = temporal::parse_timestamp(text);
  if (stamp.ok() && temporal::units_per_second(stamp->unit)) {
    return Scalar::temporal(ScalarTag::DateTime64, stamp->count, stamp->unit, stamp->zone.code());
  }
  // Without a zone the text may still be a naive date-time; its error is the
  // one reported.
  return read_naive_datetime(text);
}

Result<std::pair<std::int32_t, TimeUnit>> narrow_time32(std::int64_t count, TimeUnit unit) {
  if (!vr_fits_i32(count)) {
    return Error::invalid_record("$", "time count " + std::to_string(count) + " does not fit time32");
  }
  return std::pair{static_cast<std::int32_t>(count), unit};
}

Result<std::pair<std::int32_t, TimeUnit>> narrow_duration32(std::int64_t count, TimeUnit unit) {
  if (!vr_fits_i32(count)) {
    return Error::invalid_record(
        "$", "duration count " + std::to_string(count) + " does not fit duration32");
  }
  return std::pair{static_cast<std::int32_t>(count), unit};
}

Result<void> extend_run_end_range(std::span<const std::int16_t> run_ends, std::int64_t offset,
                                  std::int64_t values_length, std::int64_t start,
                                  std::int64_t end, const RunEndRangeExtend& extend) {
  std::int64_t physical_start = 0;
  std::int64_t physical_end = 1;
  if (run_ends.size() > 1) {
    // The first run whose end exceeds the row.
    const auto run_of = [&run_ends](std::int64_t row) {
      return static_cast<std::int64_t>(
          std::upper_bound(run_ends.begin(), run_ends.end(), row,
                           [](std::int64_t r, std::int16_t run_end) { return r < run_end; }) -
          run_ends.begin());
    };
    physical_start = run_of(start + offset);
    physical_end = run_of(end - 1 + offset) + 1;
    if (physical_end < physical_start || physical_end > values_length) return vr_run_end_range_error();
  } else if (values_length == 0) {
    return vr_run_end_range_error();
  }
  if (physical_end == physical_start) return {};
  return extend(physical_start, physical_end);
}

}  // namespace vorthal
