#include "core/scalar/canonical_temporal.h"

#include <limits>
#include <string>

#include "core/error.h"
#include "core/panic.h"
#include "core/scalar/serie.h"

namespace vorthal {

namespace {

Error canon_temporal_refusal(std::string_view reason) {
  return Error::invalid_record("$", std::string(reason));
}

bool canon_temporal_fits_i32(std::int64_t count) {
  return count >= std::numeric_limits<std::int32_t>::min() &&
         count <= std::numeric_limits<std::int32_t>::max();
}

// The canonical scalar of the kind, unit and zone, and whether it differs
// from the value given.
CanonicalScalar canon_temporal_result(const Scalar& value, ScalarTag tag, std::int64_t count,
                                      TimeUnit unit, std::uint32_t zone) {
  Scalar canonical = Scalar::temporal(tag, count, unit, zone);
  const bool changed = !temporal_eq(value, canonical);
  return CanonicalScalar{std::move(canonical), changed};
}

}  // namespace

std::optional<TemporalFamily> temporal_family_of(ScalarTag tag) {
  switch (tag) {
    case ScalarTag::Date32:
    case ScalarTag::Date64:
      return TemporalFamily::Date;
    case ScalarTag::Time32:
    case ScalarTag::Time64:
      return TemporalFamily::Time;
    case ScalarTag::DateTime64:
      return TemporalFamily::DateTime;
    case ScalarTag::Duration32:
    case ScalarTag::Duration64:
      return TemporalFamily::Duration;
    default:
      return std::nullopt;
  }
}

Result<std::int64_t> temporal_count(const Scalar& value, TimeUnit unit, TemporalFamily family,
                                    std::optional<Timezone> zone) {
  const ScalarTag tag = value.tag();
  if (!is_temporal_tag(tag) && tag != ScalarTag::Interval) {
    if (const std::optional<std::int64_t> count = value.to_i64()) return *count;
    return canon_temporal_refusal("expected a signed 64-bit temporal count");
  }
  const std::optional<TemporalFamily> own_family = temporal_family_of(tag);
  if (own_family != family) {
    return canon_temporal_refusal(
        "temporal family or timezone does not match the declared datatype");
  }
  const TemporalValue payload = value.temporal_value();
  const Timezone expected_zone =
      family == TemporalFamily::DateTime && zone ? *zone : Timezone::NAIVE;
  if (payload.zone != expected_zone.code()) {
    return canon_temporal_refusal(
        "temporal family or timezone does not match the declared datatype");
  }
  if (const std::optional<std::int64_t> count =
          rescale_temporal_count(payload.count, payload.unit, unit)) {
    return *count;
  }
  return canon_temporal_refusal("temporal count cannot be represented in the declared unit");
}

Result<std::int32_t> interval_part_i32(const Scalar& value, std::string_view refusal) {
  const std::optional<std::int64_t> part = value.to_i64();
  if (!part || !canon_temporal_fits_i32(*part)) return canon_temporal_refusal(refusal);
  return static_cast<std::int32_t>(*part);
}

Result<CanonicalScalar> canonical_interval(TimeUnit layout, const Scalar& value) {
  if (value.tag() == ScalarTag::Interval) {
    if (value.interval_value().layout == layout) return CanonicalScalar{value, false};
    return canon_temporal_refusal("interval layout does not match the declared datatype");
  }
  Interval interval;
  interval.layout = layout;
  switch (layout) {
    case TimeUnit::YearMonth: {
      VORTHAL_ASSIGN_OR_RETURN(
          interval.months,
          interval_part_i32(value, "interval month count does not fit signed 32 bits"));
      break;
    }
    case TimeUnit::DayTime: {
      if (!is_sequence_tag(value.tag())) {
        return canon_temporal_refusal("expected a [days, milliseconds] interval");
      }
      const Serie& rows = value.serie();
      if (rows.len() != 2) {
        return canon_temporal_refusal("day_time interval requires exactly two components");
      }
      VORTHAL_ASSIGN_OR_RETURN(
          interval.days,
          interval_part_i32(rows.row(0), "interval day count does not fit signed 32 bits"));
      VORTHAL_ASSIGN_OR_RETURN(
          const std::int32_t milliseconds,
          interval_part_i32(rows.row(1), "interval millisecond count does not fit signed 32 bits"));
      // Within 32 bits, so the product stays far inside 64 bits.
      interval.nanoseconds = std::int64_t{milliseconds} * 1'000'000;
      break;
    }
    case TimeUnit::MonthDayNano: {
      if (!is_sequence_tag(value.tag())) {
        return canon_temporal_refusal("expected a [months, days, nanoseconds] interval");
      }
      const Serie& rows = value.serie();
      if (rows.len() != 3) {
        return canon_temporal_refusal(
            "month_day_nano interval requires exactly three components");
      }
      const std::optional<std::int64_t> nanoseconds = rows.row(2).to_i64();
      if (!nanoseconds) {
        return canon_temporal_refusal("interval nanosecond count does not fit signed 64 bits");
      }
      interval.nanoseconds = *nanoseconds;
      VORTHAL_ASSIGN_OR_RETURN(
          interval.months,
          interval_part_i32(rows.row(0), "interval month count does not fit signed 32 bits"));
      VORTHAL_ASSIGN_OR_RETURN(
          interval.days,
          interval_part_i32(rows.row(1), "interval day count does not fit signed 32 bits"));
      break;
    }
    case TimeUnit::Day:
    case TimeUnit::Second:
    case TimeUnit::Millisecond:
    case TimeUnit::Microsecond:
    case TimeUnit::Nanosecond:
      return canon_temporal_refusal("invalid interval layout");
  }
  return CanonicalScalar{Scalar::interval(interval), true};
}

bool temporal_eq(const Scalar& a, const Scalar& b) {
  if (a.tag() != b.tag()) return false;
  if (a.tag() == ScalarTag::Interval) return a.interval_value() == b.interval_value();
  if (!is_temporal_tag(a.tag())) return false;
  const TemporalValue left = a.temporal_value();
  const TemporalValue right = b.temporal_value();
  return left.count == right.count && left.unit == right.unit && left.zone == right.zone;
}

Result<CanonicalScalar> canonicalize_temporal(const DataType& type, const Scalar& value) {
  switch (type.tag()) {
    case DataTypeTag::Date32: {
      VORTHAL_ASSIGN_OR_RETURN(
          const std::int64_t count,
          temporal_count(value, TimeUnit::Day, TemporalFamily::Date, std::nullopt));
      if (!canon_temporal_fits_i32(count)) {
        return canon_temporal_refusal("date32 count does not fit signed 32 bits");
      }
      return canon_temporal_result(value, ScalarTag::Date32, count, TimeUnit::Day, ZONE_NAIVE);
    }
    case DataTypeTag::Date64: {
      VORTHAL_ASSIGN_OR_RETURN(
          const std::int64_t count,
          temporal_count(value, TimeUnit::Millisecond, TemporalFamily::Date, std::nullopt));
      return canon_temporal_result(value, ScalarTag::Date64, count, TimeUnit::Millisecond,
                                   ZONE_NAIVE);
    }
    case DataTypeTag::Time32: {
      const TimeUnit unit = type.unit();
      VORTHAL_ASSIGN_OR_RETURN(const std::int64_t count,
                               temporal_count(value, unit, TemporalFamily::Time, std::nullopt));
      if (!canon_temporal_fits_i32(count)) {
        return canon_temporal_refusal("time32 count does not fit signed 32 bits");
      }
      if (unit != TimeUnit::Second && unit != TimeUnit::Millisecond) {
        return canon_temporal_refusal("time32 unit must be second or millisecond");
      }
      return canon_temporal_result(value, ScalarTag::Time32, count, unit, ZONE_NAIVE);
    }
    case DataTypeTag::Time64: {
      const TimeUnit unit = type.unit();
      VORTHAL_ASSIGN_OR_RETURN(const std::int64_t count,
                               temporal_count(value, unit, TemporalFamily::Time, std::nullopt));
      if (unit != TimeUnit::Microsecond && unit != TimeUnit::Nanosecond) {
        return canon_temporal_refusal("time64 unit must be microsecond or nanosecond");
      }
      return canon_temporal_result(value, ScalarTag::Time64, count, unit, ZONE_NAIVE);
    }
    case DataTypeTag::Duration32: {
      const TimeUnit unit = type.unit();
      VORTHAL_ASSIGN_OR_RETURN(
          const std::int64_t count,
          temporal_count(value, unit, TemporalFamily::Duration, std::nullopt));
      if (!canon_temporal_fits_i32(count)) {
        return canon_temporal_refusal("duration32 count does not fit signed 32 bits");
      }
      if (!is_fixed_time_unit(unit)) {
        return canon_temporal_refusal("duration32 requires a fixed temporal unit");
      }
      return canon_temporal_result(value, ScalarTag::Duration32, count, unit, ZONE_NAIVE);
    }
    case DataTypeTag::Duration64: {
      const TimeUnit unit = type.unit();
      VORTHAL_ASSIGN_OR_RETURN(
          const std::int64_t count,
          temporal_count(value, unit, TemporalFamily::Duration, std::nullopt));
      if (!is_fixed_time_unit(unit)) {
        return canon_temporal_refusal("duration64 requires a fixed temporal unit");
      }
      return canon_temporal_result(value, ScalarTag::Duration64, count, unit, ZONE_NAIVE);
    }
    case DataTypeTag::DateTime64: {
      const TimeUnit unit = type.unit();
      const Timezone zone(type.timezone());
      VORTHAL_ASSIGN_OR_RETURN(const std::int64_t count,
                               temporal_count(value, unit, TemporalFamily::DateTime, zone));
      if (unit == TimeUnit::Day || !is_fixed_time_unit(unit)) {
        return canon_temporal_refusal("datetime64 requires an Arrow time unit");
      }
      return canon_temporal_result(value, ScalarTag::DateTime64, count, unit, zone.code());
    }
    case DataTypeTag::Interval:
      return canonical_interval(type.unit(), value);
    default:
      break;
  }
  VORTHAL_CHECK(false, "the temporal canonical form is asked of a temporal datatype");
  return canon_temporal_refusal("");
}

}  // namespace vorthal
