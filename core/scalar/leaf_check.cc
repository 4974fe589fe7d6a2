#include "core/scalar/leaf_check.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "core/charset/charset.h"
#include "core/codes/code_text.h"
#include "core/datatype/datatype.h"
#include "core/datatype/string_leaf.h"
#include "core/datatype/string_parameters.h"
#include "core/decimal/decimal_text.h"
#include "core/decimal/int256.h"
#include "core/geo/wkb.h"
#include "core/mime_type/media_type.h"
#include "core/mime_type/mime_type.h"
#include "core/panic.h"
#include "core/scalar/canonical.h"
#include "core/scalar/canonical_code.h"
#include "core/scalar/serie.h"
#include "core/scalar/temporal_count.h"
#include "core/string/expected_got.h"
#include "core/temporal/timezone.h"
#include "core/uri/url.h"
#include "core/uuid/uuid_text.h"
#include "core/version/version_value.h"

namespace vorthal {

namespace {

constexpr Int128 LEAF_I32_MIN = std::numeric_limits<std::int32_t>::min();
constexpr Int128 LEAF_I32_MAX = std::numeric_limits<std::int32_t>::max();
constexpr Int128 LEAF_I64_MIN = std::numeric_limits<std::int64_t>::min();
constexpr Int128 LEAF_I64_MAX = std::numeric_limits<std::int64_t>::max();

constexpr std::int64_t LEAF_MILLIS_PER_DAY = 86'400'000;

bool leaf_within(const std::optional<Int128>& value, Int128 min, Int128 max) {
  return value && *value >= min && *value <= max;
}

// The refusal of a check of another family: its own message, empty path.
Rejection leaf_wrapped(const Error& error) { return Rejection::at_root(error_message_text(error)); }

std::string_view leaf_text_of(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// ---------------------------------------------------------------------------
// Temporal targets

// The count of a value of kind `first` or `second` restated exactly in the
// unit: none for another kind, a zone other than `zone` (when one is asked),
// a unit that is not fixed, a remainder, or a count beyond signed 64 bits.
std::optional<std::int64_t> leaf_restated_count(const Scalar& value, ScalarTag first,
                                                ScalarTag second, TimeUnit unit,
                                                std::optional<std::uint32_t> zone) {
  if (value.tag() != first && value.tag() != second) return std::nullopt;
  const TemporalValue payload = value.temporal_value();
  if (zone && payload.zone != *zone) return std::nullopt;
  return rescale_temporal_count(payload.count, payload.unit, unit);
}

// The restated count when there is one, else the value read as an integer
// (none for every other kind): a restatement that fails falls through to the
// integer rule, which then refuses the value.
std::optional<Int128> leaf_count_or_integer(const std::optional<std::int64_t>& restated,
                                            const Scalar& value) {
  if (restated) return Int128{*restated};
  return value.to_i128();
}

// A count (or none for a value that is no integer) checked as a time of day
// in the unit; `value` names the kind refused.
std::optional<Rejection> leaf_time_of_day(TimeUnit unit, const std::optional<Int128>& count,
                                          const Scalar& value) {
  std::int64_t per_day = 0;
  switch (unit) {
    case TimeUnit::Second: per_day = 86'400; break;
    case TimeUnit::Millisecond: per_day = 86'400'000; break;
    case TimeUnit::Microsecond: per_day = 86'400'000'000; break;
    case TimeUnit::Nanosecond: per_day = 86'400'000'000'000; break;
    case TimeUnit::Day:
    case TimeUnit::YearMonth:
    case TimeUnit::DayTime:
    case TimeUnit::MonthDayNano:
      return Rejection::at_root("invalid time-of-day unit");
  }
  if (!count) return expected_got_error("time-of-day integer", value);
  if (*count >= 0 && *count < per_day) return std::nullopt;
  std::string message = "time-of-day value must be in 0..";
  message += std::to_string(per_day);
  message += " for ";
  message += time_unit_name(unit);
  return Rejection::at_root(std::move(message));
}

std::optional<Rejection> leaf_check_temporal(const DataType& type, const Scalar& value) {
  const std::string_view name = type.name();
  switch (type.tag()) {
    case DataTypeTag::Date32: {
      const std::optional<Int128> count = leaf_count_or_integer(
          leaf_restated_count(value, ScalarTag::Date32, ScalarTag::Date64, TimeUnit::Day,
                              ZONE_NAIVE),
          value);
      if (leaf_within(count, LEAF_I32_MIN, LEAF_I32_MAX)) return std::nullopt;
      return expected_got_error(name, value);
    }
    case DataTypeTag::Date64: {
      const std::optional<std::int64_t> restated = leaf_restated_count(
          value, ScalarTag::Date32, ScalarTag::Date64, TimeUnit::Millisecond, ZONE_NAIVE);
      if (restated) return temporal::check_date64_millis(Scalar::i64(*restated));
      return temporal::check_date64_millis(value);
    }
    case DataTypeTag::Time32:
    case DataTypeTag::Time64: {
      const std::optional<Int128> count = leaf_count_or_integer(
          leaf_restated_count(value, ScalarTag::Time32, ScalarTag::Time64, type.unit(),
                              ZONE_NAIVE),
          value);
      return leaf_time_of_day(type.unit(), count, value);
    }
    case DataTypeTag::DateTime64: {
      const std::optional<Int128> count = leaf_count_or_integer(
          leaf_restated_count(value, ScalarTag::DateTime64, ScalarTag::DateTime64, type.unit(),
                              type.timezone()),
          value);
      if (leaf_within(count, LEAF_I64_MIN, LEAF_I64_MAX)) return std::nullopt;
      return expected_got_error(name, value);
    }
    case DataTypeTag::Duration32:
    case DataTypeTag::Duration64: {
      const std::optional<Int128> count = leaf_count_or_integer(
          leaf_restated_count(value, ScalarTag::Duration32, ScalarTag::Duration64, type.unit(),
                              std::nullopt),
          value);
      const bool narrow = type.tag() == DataTypeTag::Duration32;
      if (leaf_within(count, narrow ? LEAF_I32_MIN : LEAF_I64_MIN,
                      narrow ? LEAF_I32_MAX : LEAF_I64_MAX)) {
        return std::nullopt;
      }
      return expected_got_error(name, value);
    }
    default:
      break;
  }
  VORTHAL_CHECK(false, "a temporal rule is asked of a temporal datatype");
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Decimal targets

// The number of decimal digits of a magnitude (zero has one).
unsigned leaf_digit_count(UInt128 magnitude) {
  unsigned digits = 1;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++digits;
  }
  return digits;
}

// The coefficient of an integer or decimal value restated exactly at the
// scale, as the canonical form will store it: an integer counts as a decimal
// of scale 0. None for other kinds and where the restatement fails.
std::optional<Int256> leaf_coefficient_at(const Scalar& value, std::int8_t scale) {
  if (is_decimal_tag(value.tag())) return Decimal::rescale_256(value, scale);
  if (is_integer_tag(value.tag())) return decimal_for_scale(value, scale);
  return std::nullopt;
}

std::optional<Rejection> leaf_check_decimal(const DataType& type, const Scalar& value) {
  const DecimalParams params = *type.as_decimal();
  // An integer is restated at the target scale like a decimal, so that the
  // precision is checked on the coefficient that is stored.
  const std::optional<Int256> coefficient = leaf_coefficient_at(value, params.scale);
  if (type.tag() == DataTypeTag::Decimal256) {
    if (coefficient && is_integer_tag(value.tag())) {
      return check_decimal256(Scalar::d256(*coefficient, params.scale), params.precision,
                              params.scale);
    }
    return check_decimal256(value, params.precision, params.scale);
  }
  const unsigned width = type.tag() == DataTypeTag::Decimal32   ? 32
                         : type.tag() == DataTypeTag::Decimal64 ? 64
                                                                : 128;
  if (coefficient) {
    if (const std::optional<Int128> narrow = coefficient->to_i128()) {
      return check_decimal_integer(Scalar::i128(*narrow), params.precision, width);
    }
  }
  return check_decimal_integer(value, params.precision, width);
}

// ---------------------------------------------------------------------------
// Strings and bytes

std::optional<Rejection> leaf_check_string(const DataType& type, const Scalar& value) {
  if (!is_string_tag(value.tag())) return expected_got_error(type.name(), value);
  const StringLayout layout = StringLayout::of_tag(type.tag());
  const Result<std::string_view> checked =
      check_leaf_text(layout, layout.is_bounded() ? type.width() : 0, value.small_text().view());
  if (!checked.ok()) return leaf_wrapped(checked.error());
  return std::nullopt;
}

std::optional<Rejection> leaf_check_bytes(const DataType& type, const Scalar& value) {
  if (!is_byte_tag(value.tag())) return expected_got_error(type.name(), value);
  const BytesLayout layout = BytesLayout::of_tag(type.tag());
  // A byte value's storage is inline or shared, so handing it over copies
  // no payload.
  const Result<SmallBytes> checked =
      fixed_width_slice(layout, layout.is_bounded() ? type.width() : 0, value.small_bytes());
  if (!checked.ok()) return leaf_wrapped(checked.error());
  return std::nullopt;
}

// country to unit: a string, code or byte value whose text is ASCII at the
// code's width; side and state read names longer than their stored width.
std::optional<Rejection> leaf_check_code(const DataType& type, const Scalar& value) {
  const std::optional<std::span<const std::uint8_t>> payload = value.text_payload();
  if (!payload) return expected_got_error(type.name(), value);
  const std::string_view text = leaf_text_of(*payload);
  const bool unbounded = type.tag() == DataTypeTag::Side || type.tag() == DataTypeTag::State;
  const Result<std::string_view> checked =
      unbounded ? ascii_code_text(std::nullopt, text) : code_text_for_kind(type, text);
  if (!checked.ok()) return leaf_wrapped(checked.error());
  return std::nullopt;
}

std::optional<Rejection> leaf_check_uuid(const Scalar& value) {
  if (value.tag() == ScalarTag::Uuid) return std::nullopt;
  if (const std::optional<std::span<const std::uint8_t>> input = value.string_or_bytes()) {
    if (Uuid::parse(*input).ok()) return std::nullopt;
  }
  return expected_got_error("uuid", value);
}

// The error of reading the text as a value of the parsed-text datatype.
std::optional<Error> leaf_parse_failure(DataTypeTag tag, std::string_view text) {
  const auto failure = [](const auto& parsed) -> std::optional<Error> {
    if (parsed.ok()) return std::nullopt;
    return parsed.error();
  };
  switch (tag) {
    case DataTypeTag::Version: return failure(Version::from_str(text));
    case DataTypeTag::Url: return failure(Url::parse(text));
    case DataTypeTag::Urn: return failure(urn_from_text(text));
    case DataTypeTag::Timezone: return failure(Timezone::from_str(text));
    case DataTypeTag::MimeType: return failure(MimeType::from_value(text));
    case DataTypeTag::MediaType: return failure(MediaType::from_str(text));
    default: break;
  }
  VORTHAL_CHECK(false, "a parsed text is checked under a parsed-text datatype");
  return std::nullopt;
}

// version, url, urn, timezone, mimetype, mediatype: a value of the kind, or
// a string of any layout that the kind's reader accepts.
std::optional<Rejection> leaf_check_parsed(const DataType& type, const Scalar& value) {
  const std::optional<ScalarTag> kind = scalar_tag_of_id(type.id());
  if (kind && value.tag() == *kind) return std::nullopt;
  if (!is_string_tag(value.tag())) return expected_got_error(type.name(), value);
  if (const std::optional<Error> failure =
          leaf_parse_failure(type.tag(), value.small_text().view())) {
    return kind_rejection(type.name(), value, *failure);
  }
  return std::nullopt;
}

// geometry, geography: WKB bytes. A geometry or geography value was read as
// one well-formed geometry when it was built, so it is not read again.
std::optional<Rejection> leaf_check_geospatial(const DataType& type, const Scalar& value) {
  if (is_geospatial_tag(value.tag())) return std::nullopt;
  if (!is_byte_tag(value.tag())) return expected_got_error(type.name(), value);
  const Result<GeometryValue> read = read_wkb_value(value.small_bytes().as_bytes());
  if (!read.ok()) return leaf_wrapped(read.error());
  return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------
// Message builders and range checks

Rejection expected_got_error(std::string_view wanted, const Scalar& value) {
  return Rejection::at_root(expected_got(wanted, value.kind_name()));
}

Rejection expect_boolean(const Scalar& value) { return expected_got_error("boolean", value); }

std::optional<Rejection> check_integer_range(const Scalar& value, Int128 min, Int128 max,
                                             std::string_view expected) {
  if (leaf_within(value.to_i128(), min, max)) return std::nullopt;
  return expected_got_error(expected, value);
}

std::optional<Rejection> check_unsigned_bound(const Scalar& value, UInt128 max,
                                              std::string_view expected) {
  if (is_integer_tag(value.tag()) && !value.integer_is_negative() &&
      value.integer_magnitude() <= max) {
    return std::nullopt;
  }
  return expected_got_error(expected, value);
}

std::optional<Rejection> check_integer_components(const Scalar& value,
                                                  std::span<const unsigned> widths,
                                                  std::string_view expected) {
  if (!is_sequence_tag(value.tag())) return expected_got_error(expected, value);
  const Serie& rows = value.serie();
  if (rows.len() != widths.size()) {
    std::string message(expected);
    message += " requires ";
    message += std::to_string(widths.size());
    message += " integer components, got ";
    message += std::to_string(rows.len());
    return Rejection::at_root(std::move(message));
  }
  for (std::size_t k = 0; k < widths.size(); ++k) {
    const bool narrow = widths[k] == 32;
    std::optional<Rejection> refused =
        check_integer_range(rows.row(k), narrow ? LEAF_I32_MIN : LEAF_I64_MIN,
                            narrow ? LEAF_I32_MAX : LEAF_I64_MAX, expected);
    if (refused) {
      return std::move(*refused).under(ValueSegment::index(static_cast<std::int64_t>(k)));
    }
  }
  return std::nullopt;
}

std::optional<Rejection> check_decimal_integer(const Scalar& value, std::uint8_t precision,
                                               unsigned width) {
  const std::optional<Int128> integer = value.to_i128();
  if (!integer) return expected_got_error("unscaled decimal integer", value);
  bool fits = true;
  if (width == 32) {
    fits = *integer >= LEAF_I32_MIN && *integer <= LEAF_I32_MAX;
  } else if (width == 64) {
    fits = *integer >= LEAF_I64_MIN && *integer <= LEAF_I64_MAX;
  }
  // The magnitude of -2^127 is 2^127, exact in 128 unsigned bits.
  const UInt128 magnitude =
      *integer < 0 ? UInt128{0} - static_cast<UInt128>(*integer) : static_cast<UInt128>(*integer);
  if (fits && leaf_digit_count(magnitude) <= precision) return std::nullopt;
  return Rejection::at_root("decimal value exceeds precision " + std::to_string(precision) +
                            " or physical width " + std::to_string(width));
}

std::optional<Rejection> check_decimal256(const Scalar& value, std::uint8_t precision,
                                          std::int8_t scale) {
  std::optional<Int256> coefficient;
  if (is_decimal_tag(value.tag())) {
    coefficient = Decimal::rescale_256(value, scale);
  } else if (const std::optional<Int128> integer = value.to_i128()) {
    coefficient = Int256(*integer);
  }
  if (!coefficient) return expected_got_error("d256", value);
  const std::string text = coefficient->to_string();
  const std::size_t digits = text.size() - (coefficient->is_negative() ? 1 : 0);
  if (digits <= precision) return std::nullopt;
  return Rejection::at_root("decimal256 value exceeds precision " + std::to_string(precision));
}

std::optional<Rejection> temporal::check_date64_millis(const Scalar& value) {
  const std::optional<Int128> millis = value.to_i128();
  if (!millis) return expected_got_error("date64 whole-day milliseconds", value);
  if (leaf_within(millis, LEAF_I64_MIN, LEAF_I64_MAX) && *millis % LEAF_MILLIS_PER_DAY == 0) {
    return std::nullopt;
  }
  return Rejection::at_root("date64 must be signed 64-bit whole-day milliseconds");
}

Scalar into_row_run(Scalar value) {
  if (!is_sequence_tag(value.tag()) || value.serie().is_run()) return value;
  return Scalar::sequence(ScalarTag::Serie, Serie::run(value.serie().rows()));
}

// ---------------------------------------------------------------------------
// DataType members

std::optional<Rejection> DataType::check_interval_scalar(const Scalar& value, TimeUnit layout) {
  const bool is_layout = layout == TimeUnit::YearMonth || layout == TimeUnit::DayTime ||
                         layout == TimeUnit::MonthDayNano;
  std::string expected = "interval ";
  expected += time_unit_name(layout);
  if (value.tag() == ScalarTag::Interval) {
    if (!is_layout) return expected_got_error("valid interval layout", value);
    if (value.interval_value().layout == layout) return std::nullopt;
    return expected_got_error(expected, value);
  }
  switch (layout) {
    case TimeUnit::YearMonth:
      return check_integer_range(value, LEAF_I32_MIN, LEAF_I32_MAX, expected);
    case TimeUnit::DayTime: {
      static constexpr std::array<unsigned, 2> DAY_TIME = {32, 32};
      return check_integer_components(value, DAY_TIME, expected);
    }
    case TimeUnit::MonthDayNano: {
      static constexpr std::array<unsigned, 3> MONTH_DAY_NANO = {32, 32, 64};
      return check_integer_components(value, MONTH_DAY_NANO, expected);
    }
    case TimeUnit::Day:
    case TimeUnit::Second:
    case TimeUnit::Millisecond:
    case TimeUnit::Microsecond:
    case TimeUnit::Nanosecond:
      break;
  }
  return Rejection::at_root("invalid interval layout");
}

std::optional<Rejection> DataType::check_scalar(const Scalar& value, std::uint64_t depth) const {
  const DataType* type = this;
  while (type->tag() == DataTypeTag::Dictionary) type = &type->dictionary_value();
  // A code value under a string datatype is stored as its text: the check
  // restarts on the "string" of that text.
  if (type->is_string() && is_code_tag(value.tag())) {
    const SmallString text = value.tag() == ScalarTag::Side
                                 ? SmallString::from_static(*value.as_str())
                                 : value.small_text();
    return type->check_scalar(Scalar::string(text), depth);
  }
  switch (type->tag()) {
    case DataTypeTag::Null:
      return expected_got_error("null", value);
    case DataTypeTag::Boolean:
      if (value.tag() == ScalarTag::Boolean) return std::nullopt;
      return expect_boolean(value);
    case DataTypeTag::Int8:
      return check_integer_range(value, INT8_MIN, INT8_MAX, type->name());
    case DataTypeTag::Int16:
      return check_integer_range(value, INT16_MIN, INT16_MAX, type->name());
    case DataTypeTag::Int32:
      return check_integer_range(value, LEAF_I32_MIN, LEAF_I32_MAX, type->name());
    case DataTypeTag::Int64:
      return check_integer_range(value, LEAF_I64_MIN, LEAF_I64_MAX, type->name());
    case DataTypeTag::UInt8:
      return check_unsigned_bound(value, UINT8_MAX, type->name());
    case DataTypeTag::UInt16:
      return check_unsigned_bound(value, UINT16_MAX, type->name());
    case DataTypeTag::UInt32:
      return check_unsigned_bound(value, UINT32_MAX, type->name());
    case DataTypeTag::UInt64:
      return check_unsigned_bound(value, UINT64_MAX, type->name());
    case DataTypeTag::Float16:
    case DataTypeTag::Float32:
    case DataTypeTag::Float64:
      if (is_float_tag(value.tag())) return std::nullopt;
      return expected_got_error(type->name(), value);
    case DataTypeTag::DateTime64:
    case DataTypeTag::Date32:
    case DataTypeTag::Date64:
    case DataTypeTag::Time32:
    case DataTypeTag::Time64:
    case DataTypeTag::Duration32:
    case DataTypeTag::Duration64:
      return leaf_check_temporal(*type, value);
    case DataTypeTag::Interval:
      return check_interval_scalar(value, type->unit());
    case DataTypeTag::Binary:
    case DataTypeTag::LargeBinary:
    case DataTypeTag::BinaryView:
    case DataTypeTag::LargeBinaryView:
    case DataTypeTag::FixedBinary:
    case DataTypeTag::SizedBinary:
      return leaf_check_bytes(*type, value);
    case DataTypeTag::Utf8String:
    case DataTypeTag::LargeUtf8String:
    case DataTypeTag::Utf8StringView:
    case DataTypeTag::LargeUtf8StringView:
    case DataTypeTag::FixedUtf8String:
    case DataTypeTag::SizedUtf8String:
    case DataTypeTag::AsciiString:
    case DataTypeTag::LargeAsciiString:
    case DataTypeTag::AsciiStringView:
    case DataTypeTag::LargeAsciiStringView:
    case DataTypeTag::FixedAsciiString:
    case DataTypeTag::SizedAsciiString:
    case DataTypeTag::Cp1252String:
    case DataTypeTag::LargeCp1252String:
    case DataTypeTag::Cp1252StringView:
    case DataTypeTag::LargeCp1252StringView:
    case DataTypeTag::FixedCp1252String:
    case DataTypeTag::SizedCp1252String:
      return leaf_check_string(*type, value);
    case DataTypeTag::Country:
    case DataTypeTag::Ccy:
    case DataTypeTag::MicCode:
    case DataTypeTag::CfiCode:
    case DataTypeTag::IsinCode:
    case DataTypeTag::Side:
    case DataTypeTag::State:
    case DataTypeTag::TimeInForce:
    case DataTypeTag::CusipCode:
    case DataTypeTag::SedolCode:
    case DataTypeTag::BloombergCode:
    case DataTypeTag::FIGICode:
    case DataTypeTag::Unit:
      return leaf_check_code(*type, value);
    case DataTypeTag::Uuid:
      return leaf_check_uuid(value);
    case DataTypeTag::Version:
    case DataTypeTag::Url:
    case DataTypeTag::Urn:
    case DataTypeTag::Timezone:
    case DataTypeTag::MimeType:
    case DataTypeTag::MediaType:
      return leaf_check_parsed(*type, value);
    case DataTypeTag::Decimal32:
    case DataTypeTag::Decimal64:
    case DataTypeTag::Decimal128:
    case DataTypeTag::Decimal256:
      return leaf_check_decimal(*type, value);
    case DataTypeTag::Serie:
    case DataTypeTag::SerieView:
    case DataTypeTag::FixedSizeSerie:
    case DataTypeTag::LargeSerie:
    case DataTypeTag::LargeSerieView:
    case DataTypeTag::Struct:
    case DataTypeTag::Union:
    case DataTypeTag::Map:
    case DataTypeTag::SortedMap:
    case DataTypeTag::RunEndEncoded:
      return check_value(*type, value, depth);
    case DataTypeTag::Dictionary:
      break;  // unwrapped above
    case DataTypeTag::Variant:
      return std::nullopt;
    case DataTypeTag::Geometry:
    case DataTypeTag::Geography:
      return leaf_check_geospatial(*type, value);
  }
  VORTHAL_CHECK(false, "the leaf check treats every datatype variant");
  return std::nullopt;
}

}  // namespace vorthal
