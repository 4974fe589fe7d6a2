#include "core/scalar/temporal_count.h"

#include <limits>

#include "core/datatype/datatype.h"
#include "core/error.h"
#include "core/scalar/scalar.h"

namespace vorthal {

namespace {

bool temporal_count_fits_i32(std::int64_t count) {
  return count >= std::numeric_limits<std::int32_t>::min() &&
         count <= std::numeric_limits<std::int32_t>::max();
}

Error temporal_count_refusal(const char* reason) { return Error::invalid_record("$", reason); }

Error temporal_count_invalid_unit(StaticText kind) {
  return Error::invalid_arithmetic("temporal arithmetic", kind, std::nullopt,
                                   "invalid result unit");
}

}  // namespace

std::optional<std::int64_t> temporal_unit_nanoseconds(TimeUnit unit) {
  switch (unit) {
    case TimeUnit::Day: return std::int64_t{86'400'000'000'000};
    case TimeUnit::Second: return std::int64_t{1'000'000'000};
    case TimeUnit::Millisecond: return std::int64_t{1'000'000};
    case TimeUnit::Microsecond: return std::int64_t{1'000};
    case TimeUnit::Nanosecond: return std::int64_t{1};
    case TimeUnit::YearMonth:
    case TimeUnit::DayTime:
    case TimeUnit::MonthDayNano:
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::int64_t> rescale_temporal_count(std::int64_t count, TimeUnit from,
                                                   TimeUnit to) {
  if (from == to) return count;
  const std::optional<std::int64_t> from_length = temporal_unit_nanoseconds(from);
  const std::optional<std::int64_t> to_length = temporal_unit_nanoseconds(to);
  if (!from_length || !to_length) return std::nullopt;
  // |count| < 2^63 and a length < 2^47, so the product fits 128 bits.
  const __int128 nanoseconds = static_cast<__int128>(count) * *from_length;
  if (nanoseconds % *to_length != 0) return std::nullopt;
  const __int128 quotient = nanoseconds / *to_length;
  if (quotient < std::numeric_limits<std::int64_t>::min() ||
      quotient > std::numeric_limits<std::int64_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(quotient);
}

std::optional<std::int64_t> temporal_count(const Scalar& value, TimeUnit unit) {
  if (!is_temporal_tag(value.tag())) return std::nullopt;
  const TemporalValue payload = value.temporal_value();
  return rescale_temporal_count(payload.count, payload.unit, unit);
}

Result<Scalar> temporal_from_count(const DataType& type, std::int64_t count, TimeUnit unit) {
  const bool fits32 = temporal_count_fits_i32(count);
  switch (type.tag()) {
    case DataTypeTag::DateTime64:
      if (unit != type.unit()) return temporal_count_invalid_unit("datetime64");
      if (unit == TimeUnit::Day || !is_fixed_time_unit(unit)) {
        return temporal_count_refusal("datetime64 requires an Arrow time unit");
      }
      return Scalar::temporal(ScalarTag::DateTime64, count, unit, type.timezone());
    case DataTypeTag::Date32:
      if (unit != TimeUnit::Day) return temporal_count_refusal("date32 unit must be day");
      if (!fits32) return Error::arithmetic_overflow("temporal arithmetic", "date32");
      return Scalar::temporal(ScalarTag::Date32, count, unit, ZONE_NAIVE);
    case DataTypeTag::Date64:
      if (unit != TimeUnit::Millisecond) {
        return temporal_count_refusal("date64 unit must be millisecond");
      }
      return Scalar::temporal(ScalarTag::Date64, count, unit, ZONE_NAIVE);
    case DataTypeTag::Time32:
      if (unit != type.unit()) {
        return temporal_count_refusal("time32 unit must be second or millisecond");
      }
      if (!fits32) return Error::arithmetic_overflow("temporal arithmetic", "time32");
      if (unit != TimeUnit::Second && unit != TimeUnit::Millisecond) {
        return temporal_count_refusal("time32 unit must be second or millisecond");
      }
      return Scalar::temporal(ScalarTag::Time32, count, unit, ZONE_NAIVE);
    case DataTypeTag::Time64:
      if (unit != type.unit() ||
          (unit != TimeUnit::Microsecond && unit != TimeUnit::Nanosecond)) {
        return temporal_count_refusal("time64 unit must be microsecond or nanosecond");
      }
      return Scalar::temporal(ScalarTag::Time64, count, unit, ZONE_NAIVE);
    case DataTypeTag::Duration32:
      if (unit != type.unit()) {
        return temporal_count_refusal("duration32 requires a fixed temporal unit");
      }
      if (!fits32) return Error::arithmetic_overflow("temporal arithmetic", "duration32");
      if (!is_fixed_time_unit(unit)) {
        return temporal_count_refusal("duration32 requires a fixed temporal unit");
      }
      return Scalar::temporal(ScalarTag::Duration32, count, unit, ZONE_NAIVE);
    case DataTypeTag::Duration64:
      if (unit != type.unit() || !is_fixed_time_unit(unit)) {
        return temporal_count_refusal("duration64 requires a fixed temporal unit");
      }
      return Scalar::temporal(ScalarTag::Duration64, count, unit, ZONE_NAIVE);
    default:
      break;
  }
  return temporal_count_invalid_unit("temporal");
}

}  // namespace vorthal
