#include "core/variant/variant_encode.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <map>
#include <string_view>
#include <utility>

#include "core/decimal/int256.h"
#include "core/error.h"
#include "core/mime_type/media_type.h"
#include "core/mime_type/mime_type.h"
#include "core/panic.h"
#include "core/quoted.h"
#include "core/scalar/scalar.h"
#include "core/string/small_bytes.h"
#include "core/temporal/temporal_unit.h"
#include "core/temporal/timezone.h"
#include "core/uri/url.h"
#include "core/uri/urn.h"
#include "core/variant/variant.h"
#include "core/version/version_value.h"

namespace vorthal {

namespace {

using VencBytes = std::vector<std::uint8_t>;

// Primitive type ids of the variant encoding.
enum class VencPrimitive : std::uint8_t {
  Null = 0,
  True = 1,
  False = 2,
  Int8 = 3,
  Int16 = 4,
  Int32 = 5,
  Int64 = 6,
  Double = 7,
  Decimal4 = 8,
  Decimal8 = 9,
  Decimal16 = 10,
  Date = 11,
  Timestamp = 12,
  TimestampNtz = 13,
  Float = 14,
  Binary = 15,
  String = 16,
  TimeNtz = 17,
  TimestampNanos = 18,
  TimestampNtzNanos = 19,
  Uuid = 20,
};

constexpr std::uint32_t VENC_DECIMAL_DIGITS = 38;
constexpr std::uint64_t VENC_FOUR_GIBIBYTES = std::uint64_t{1} << 32;

Error venc_error(std::size_t position, std::string reason) {
  return Error::codec("variant", position, std::move(reason));
}

void venc_put_le(VencBytes& out, std::uint64_t value, unsigned width) {
  for (unsigned i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void venc_put_bytes(VencBytes& out, std::span<const std::uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

void venc_primitive(VencBytes& out, VencPrimitive id) {
  out.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(id) << 2));
}

void venc_primitive_le(VencBytes& out, VencPrimitive id, std::uint64_t payload, unsigned width) {
  venc_primitive(out, id);
  venc_put_le(out, payload, width);
}

// The fewest bytes (1 to 4) that hold the value.
unsigned venc_width_for(std::uint64_t value) {
  if (value < (std::uint64_t{1} << 8)) return 1;
  if (value < (std::uint64_t{1} << 16)) return 2;
  if (value < (std::uint64_t{1} << 24)) return 3;
  return 4;
}

// The length as 32 bits, or "{subject} past four gibibytes" at byte 0.
Result<std::uint32_t> venc_payload_length(std::uint64_t length, std::string_view subject) {
  if (length >= VENC_FOUR_GIBIBYTES) {
    std::string reason(subject);
    reason += " past four gibibytes";
    return venc_error(0, std::move(reason));
  }
  return static_cast<std::uint32_t>(length);
}

Result<void> venc_check_depth(std::uint32_t depth, std::size_t position) {
  if (depth >= VariantEncoder::DEPTH_LIMIT) {
    return venc_error(position, "a value nested deeper than the parse limit");
  }
  return {};
}

std::span<const std::uint8_t> venc_bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

Result<void> venc_write_text(VencBytes& out, std::string_view text) {
  VORTHAL_ASSIGN_OR_RETURN(std::uint32_t length, venc_payload_length(text.size(), "a text payload"));
  if (length < 64) {
    out.push_back(static_cast<std::uint8_t>((length << 2) | 1));
  } else {
    venc_primitive_le(out, VencPrimitive::String, length, 4);
  }
  venc_put_bytes(out, venc_bytes_of(text));
  return {};
}

Result<void> venc_write_binary(VencBytes& out, std::span<const std::uint8_t> bytes) {
  VORTHAL_ASSIGN_OR_RETURN(std::uint32_t length,
                           venc_payload_length(bytes.size(), "a binary payload"));
  venc_primitive_le(out, VencPrimitive::Binary, length, 4);
  venc_put_bytes(out, bytes);
  return {};
}

// The number of decimal digits of a magnitude; 0 counts as one digit.
std::uint32_t venc_digit_count(UInt128 magnitude) {
  std::uint32_t digits = 1;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++digits;
  }
  return digits;
}

Result<void> venc_write_decimal(VencBytes& out, Int128 coefficient, std::int8_t scale,
                                unsigned source_width) {
  if (scale < 0) {
    constexpr Int128 MAX = static_cast<Int128>(~static_cast<UInt128>(0) >> 1);
    constexpr Int128 MIN = -MAX - 1;
    for (int step = scale; step < 0; ++step) {
      if (coefficient > MAX / 10 || coefficient < MIN / 10) {
        return venc_error(out.size(), "a decimal of scale " + std::to_string(scale) +
                                          " past what 128 bits hold at scale 0");
      }
      coefficient *= 10;
    }
    scale = 0;
  }
  if (scale > static_cast<int>(VENC_DECIMAL_DIGITS)) {
    return venc_error(out.size(), "a scale of " + std::to_string(scale) + ", past the " +
                                      std::to_string(VENC_DECIMAL_DIGITS) +
                                      " digits a variant holds");
  }
  const UInt128 magnitude =
      coefficient < 0 ? static_cast<UInt128>(0) - static_cast<UInt128>(coefficient)
                      : static_cast<UInt128>(coefficient);
  const std::uint32_t digits = venc_digit_count(magnitude);
  if (digits > VENC_DECIMAL_DIGITS) {
    return venc_error(out.size(), "a coefficient of more than the " +
                                      std::to_string(VENC_DECIMAL_DIGITS) +
                                      " digits a variant holds");
  }
  VencPrimitive id = VencPrimitive::Decimal8;
  unsigned width = 8;
  if (source_width == 4 && digits <= 9) {
    id = VencPrimitive::Decimal4;
    width = 4;
  } else if (source_width == 16 || digits > 18) {
    id = VencPrimitive::Decimal16;
    width = 16;
  }
  venc_primitive(out, id);
  out.push_back(static_cast<std::uint8_t>(scale));
  const auto bits = static_cast<UInt128>(coefficient);
  for (unsigned i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  return {};
}

// An integer of any width: int64 when it fits, else a decimal16 of scale 0.
Result<void> venc_write_integer(VencBytes& out, Int128 value) {
  if (value >= std::numeric_limits<std::int64_t>::min() &&
      value <= std::numeric_limits<std::int64_t>::max()) {
    venc_primitive_le(out, VencPrimitive::Int64, static_cast<std::uint64_t>(value), 8);
    return {};
  }
  return venc_write_decimal(out, value, 0, 16);
}

// The length of a fixed unit in nanoseconds; 0 for the interval layouts.
Int128 venc_unit_nanos(TimeUnit unit) {
  switch (unit) {
    case TimeUnit::Day: return static_cast<Int128>(86'400'000'000'000LL);
    case TimeUnit::Second: return 1'000'000'000;
    case TimeUnit::Millisecond: return 1'000'000;
    case TimeUnit::Microsecond: return 1'000;
    case TimeUnit::Nanosecond: return 1;
    default: return 0;
  }
}

// The temporal value's count in the target unit (day or microsecond).
Result<std::int64_t> venc_to_unit(const Scalar& value, TimeUnit target, std::size_t position) {
  const TemporalValue temporal = value.temporal_value();
  const Int128 from = venc_unit_nanos(temporal.unit);
  const Int128 to = venc_unit_nanos(target);
  if (from != 0) {
    const Int128 nanos = static_cast<Int128>(temporal.count) * from;
    const Int128 count = nanos / to;
    if (nanos % to == 0 && count >= std::numeric_limits<std::int64_t>::min() &&
        count <= std::numeric_limits<std::int64_t>::max()) {
      return static_cast<std::int64_t>(count);
    }
  }
  std::string reason = "a ";
  reason += value.kind_name();
  reason += " is not a whole ";
  reason += time_unit_short_name(target);
  return venc_error(position, std::move(reason));
}

Result<void> venc_require_naive(std::uint32_t zone, std::string_view subject,
                                std::size_t position) {
  if (zone == ZONE_NAIVE) return {};
  std::string reason = "a ";
  reason += subject;
  reason += " carries no zone in a variant; ";
  reason += Timezone(zone).name();
  reason += " is one";
  return venc_error(position, std::move(reason));
}

// The ISO 8601 seconds-only duration of a count in second to nanosecond
// ("PT1.500S"); none for the other units.
std::optional<std::string> venc_format_duration(std::int64_t count, TimeUnit unit) {
  unsigned fraction_digits = 0;
  std::uint64_t multiplier = 1;
  switch (unit) {
    case TimeUnit::Second: break;
    case TimeUnit::Millisecond: fraction_digits = 3, multiplier = 1'000; break;
    case TimeUnit::Microsecond: fraction_digits = 6, multiplier = 1'000'000; break;
    case TimeUnit::Nanosecond: fraction_digits = 9, multiplier = 1'000'000'000; break;
    default: return std::nullopt;
  }
  const bool negative = count < 0;
  const std::uint64_t magnitude =
      negative ? std::uint64_t{0} - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
  std::string text = negative ? "-PT" : "PT";
  text += std::to_string(magnitude / multiplier);
  if (fraction_digits > 0) {
    std::string fraction = std::to_string(magnitude % multiplier);
    text += '.';
    text.append(fraction_digits - fraction.size(), '0');
    text += fraction;
  }
  text += 'S';
  return text;
}

Result<void> venc_write_duration(VencBytes& out, const TemporalValue& duration) {
  if (std::optional<std::string> text = venc_format_duration(duration.count, duration.unit)) {
    return venc_write_text(out, *text);
  }
  venc_primitive_le(out, VencPrimitive::Int64, static_cast<std::uint64_t>(duration.count), 8);
  return {};
}

// Appends an array of the encoded elements: the payload and where each
// element starts in it.
Result<void> venc_finish_array(VencBytes& out, const VencBytes& payload,
                               const std::vector<std::uint64_t>& starts) {
  VORTHAL_ASSIGN_OR_RETURN(std::uint32_t total,
                           venc_payload_length(payload.size(), "an array payload"));
  const unsigned offset_width = venc_width_for(total);
  const std::uint64_t count = starts.size();
  const bool is_large = count >= 256;
  out.push_back(static_cast<std::uint8_t>(
      (((offset_width - 1) | (is_large ? 4u : 0u)) << 2) | 3));
  venc_put_le(out, count, is_large ? 4 : 1);
  for (const std::uint64_t start : starts) venc_put_le(out, start, offset_width);
  venc_put_le(out, total, offset_width);
  venc_put_bytes(out, payload);
  return {};
}

// An array of 64-bit integers (the interval layouts).
Result<void> venc_write_int64_array(VencBytes& out, std::span<const std::int64_t> values) {
  VencBytes payload;
  std::vector<std::uint64_t> starts;
  for (const std::int64_t value : values) {
    starts.push_back(payload.size());
    venc_primitive_le(payload, VencPrimitive::Int64, static_cast<std::uint64_t>(value), 8);
  }
  return venc_finish_array(out, payload, starts);
}

Result<std::string_view> venc_key_text(const Scalar& key) {
  if (const std::optional<std::string_view> text = key.as_str()) return *text;
  std::string reason = "a variant object's keys are text; ";
  reason += key.kind_name();
  reason += " is not";
  return venc_error(0, std::move(reason));
}

// Calls f on every element of a sequence, in order: a run's scalars as they
// are stored, a column's rows as they are read.
template <class F>
Result<void> venc_for_each_element(const Serie& serie, F&& f) {
  if (serie.is_run()) {
    for (const Scalar& element : serie.run_values()) VORTHAL_TRY(f(element));
    return {};
  }
  const std::size_t length = serie.len();
  for (std::size_t i = 0; i < length; ++i) VORTHAL_TRY(f(serie.row(i)));
  return {};
}

using VencField = std::pair<std::string_view, const Scalar*>;

Result<void> venc_write_object(VencBytes& out, std::span<const VencField> fields,
                               std::span<const std::string> dictionary, std::uint32_t depth) {
  VencBytes payload;
  std::vector<std::uint64_t> ids;
  std::vector<std::uint64_t> starts;
  ids.reserve(fields.size());
  starts.reserve(fields.size());
  std::uint64_t largest_id = 0;
  for (const VencField& field : fields) {
    const auto found = std::lower_bound(dictionary.begin(), dictionary.end(), field.first,
                                        [](const std::string& key, std::string_view wanted) {
                                          return std::string_view(key) < wanted;
                                        });
    VORTHAL_CHECK(found != dictionary.end() && *found == field.first,
                  "every object key was gathered into the dictionary");
    const auto id = static_cast<std::uint64_t>(found - dictionary.begin());
    largest_id = std::max(largest_id, id);
    ids.push_back(id);
    starts.push_back(payload.size());
    VORTHAL_TRY(VariantEncoder::encode(*field.second, dictionary, depth + 1, payload));
  }
  VORTHAL_ASSIGN_OR_RETURN(std::uint32_t total,
                           venc_payload_length(payload.size(), "an object payload"));
  const unsigned id_width = venc_width_for(largest_id);
  const unsigned offset_width = venc_width_for(total);
  const std::uint64_t count = fields.size();
  const bool is_large = count > 255;
  out.push_back(static_cast<std::uint8_t>(
      (((is_large ? 16u : 0u) | ((id_width - 1) << 2) | (offset_width - 1)) << 2) | 2));
  venc_put_le(out, count, is_large ? 4 : 1);
  for (const std::uint64_t id : ids) venc_put_le(out, id, id_width);
  for (const std::uint64_t start : starts) venc_put_le(out, start, offset_width);
  venc_put_le(out, total, offset_width);
  venc_put_bytes(out, payload);
  return {};
}

Result<void> venc_write_mapping(VencBytes& out, const MappingEntries& entries,
                                std::span<const std::string> dictionary, std::uint32_t depth) {
  std::map<std::string_view, const Scalar*> ordered;
  for (const MappingEntry& entry : entries) {
    VORTHAL_ASSIGN_OR_RETURN(std::string_view key, venc_key_text(entry.first));
    if (!ordered.emplace(key, &entry.second).second) {
      std::string reason = "a mapping spelling the key ";
      write_quoted(reason, key);
      reason += " twice";
      return venc_error(out.size(), std::move(reason));
    }
  }
  const std::vector<VencField> fields(ordered.begin(), ordered.end());
  return venc_write_object(out, fields, dictionary, depth);
}

Result<void> venc_write_record(VencBytes& out, const RecordFields& record,
                               std::span<const std::string> dictionary, std::uint32_t depth) {
  std::vector<VencField> fields;
  fields.reserve(record.size());
  for (const RecordField& field : record) fields.emplace_back(field.first.view(), &field.second);
  return venc_write_object(out, fields, dictionary, depth);
}

std::string venc_version_text(const Version& version) {
  return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
         std::to_string(version.patch);
}

// The shared metadata of a value without object keys: version 1, sorted, no
// keys, one offset 0.
const SharedBytes& venc_empty_metadata() {
  static const SharedBytes empty = [] {
    constexpr std::uint8_t BYTES[] = {0x11, 0x00, 0x00};
    return SharedBytes::copy_of(BYTES);
  }();
  return empty;
}

Result<SharedBytes> venc_metadata(const std::vector<std::string>& keys) {
  if (keys.empty()) return venc_empty_metadata();
  std::uint64_t total = 0;
  for (const std::string& key : keys) total += key.size();
  if (total >= VENC_FOUR_GIBIBYTES) return venc_error(0, "a key dictionary past four gibibytes");
  const unsigned width = venc_width_for(std::max<std::uint64_t>(keys.size(), total));
  VencBytes bytes;
  bytes.reserve(1 + (keys.size() + 2) * width + total);
  bytes.push_back(static_cast<std::uint8_t>((width - 1) * 64 + 16 + 1));
  venc_put_le(bytes, keys.size(), width);
  std::uint64_t offset = 0;
  venc_put_le(bytes, offset, width);
  for (const std::string& key : keys) {
    offset += key.size();
    venc_put_le(bytes, offset, width);
  }
  for (const std::string& key : keys) venc_put_bytes(bytes, venc_bytes_of(key));
  return SharedBytes::copy_of(bytes);
}

}  // namespace

Result<void> VariantEncoder::gather_keys(const Scalar& value, std::uint32_t depth, KeySet& keys) {
  VORTHAL_TRY(venc_check_depth(depth, 0));
  const ScalarTag tag = value.tag();
  if (is_sequence_tag(tag)) {
    return venc_for_each_element(value.serie(), [&](const Scalar& element) {
      return gather_keys(element, depth + 1, keys);
    });
  }
  if (is_mapping_tag(tag)) {
    for (const MappingEntry& entry : value.mapping_entries()) {
      VORTHAL_ASSIGN_OR_RETURN(std::string_view key, venc_key_text(entry.first));
      if (keys.find(key) == keys.end()) keys.emplace(key);
      VORTHAL_TRY(gather_keys(entry.second, depth + 1, keys));
    }
    return {};
  }
  if (tag == ScalarTag::Struct) {
    for (const RecordField& field : value.record_fields()) {
      if (keys.find(field.first.view()) == keys.end()) keys.emplace(field.first.view());
      VORTHAL_TRY(gather_keys(field.second, depth + 1, keys));
    }
    return {};
  }
  if (tag == ScalarTag::Variant) {
    VORTHAL_ASSIGN_OR_RETURN(Scalar decoded, value.variant_value().decode());
    return gather_keys(decoded, depth, keys);
  }
  return {};
}

Result<void> VariantEncoder::encode(const Scalar& value, std::span<const std::string> dictionary,
                                    std::uint32_t depth, std::vector<std::uint8_t>& out) {
  VORTHAL_TRY(venc_check_depth(depth, out.size()));
  const ScalarTag tag = value.tag();
  if (is_string_tag(tag) || is_code_tag(tag)) {
    const std::optional<std::string_view> text = value.as_str();
    VORTHAL_CHECK(text.has_value(), "a code borrows its text");
    return venc_write_text(out, *text);
  }
  if (is_byte_tag(tag) || is_geospatial_tag(tag)) {
    return venc_write_binary(out, value.small_bytes().as_bytes());
  }
  if (is_sequence_tag(tag)) {
    VencBytes payload;
    std::vector<std::uint64_t> starts;
    VORTHAL_TRY(venc_for_each_element(value.serie(), [&](const Scalar& element) {
      starts.push_back(payload.size());
      return encode(element, dictionary, depth + 1, payload);
    }));
    return venc_finish_array(out, payload, starts);
  }
  switch (tag) {
    case ScalarTag::Null:
      venc_primitive(out, VencPrimitive::Null);
      return {};
    case ScalarTag::Boolean:
      venc_primitive(out, value.boolean_value() ? VencPrimitive::True : VencPrimitive::False);
      return {};
    case ScalarTag::I8:
      venc_primitive_le(out, VencPrimitive::Int8, static_cast<std::uint64_t>(*value.to_i128()), 1);
      return {};
    case ScalarTag::I16:
    case ScalarTag::U8:
      venc_primitive_le(out, VencPrimitive::Int16, static_cast<std::uint64_t>(*value.to_i128()), 2);
      return {};
    case ScalarTag::I32:
    case ScalarTag::U16:
      venc_primitive_le(out, VencPrimitive::Int32, static_cast<std::uint64_t>(*value.to_i128()), 4);
      return {};
    case ScalarTag::I64:
    case ScalarTag::U32:
      venc_primitive_le(out, VencPrimitive::Int64, static_cast<std::uint64_t>(*value.to_i128()), 8);
      return {};
    case ScalarTag::U64:
    case ScalarTag::I128:
    case ScalarTag::U128: {
      const std::optional<Int128> integer = value.to_i128();
      if (!integer) {
        return venc_error(out.size(),
                          "a uint128 past what 128 signed bits, the widest a variant holds, state");
      }
      return venc_write_integer(out, *integer);
    }
    case ScalarTag::F16:
      venc_primitive_le(out, VencPrimitive::Float,
                        std::bit_cast<std::uint32_t>(f16_to_f32(value.f16_bits_value())), 4);
      return {};
    case ScalarTag::F32:
      venc_primitive_le(out, VencPrimitive::Float, std::bit_cast<std::uint32_t>(value.f32_value()),
                        4);
      return {};
    case ScalarTag::F64:
      venc_primitive_le(out, VencPrimitive::Double, std::bit_cast<std::uint64_t>(value.f64_value()),
                        8);
      return {};
    case ScalarTag::D32:
      return venc_write_decimal(out, value.narrow_decimal_coefficient(), value.decimal_scale(), 4);
    case ScalarTag::D64:
      return venc_write_decimal(out, value.narrow_decimal_coefficient(), value.decimal_scale(), 8);
    case ScalarTag::D128:
      return venc_write_decimal(out, value.narrow_decimal_coefficient(), value.decimal_scale(), 16);
    case ScalarTag::D256: {
      const Int256 coefficient = value.decimal_coefficient();
      if (!coefficient.fits_i128()) {
        return venc_error(out.size(),
                          "a decimal256 coefficient past what 128 bits, the widest a variant "
                          "holds, state");
      }
      return venc_write_decimal(out, *coefficient.to_i128(), value.decimal_scale(), 16);
    }
    case ScalarTag::Date32:
    case ScalarTag::Date64: {
      VORTHAL_ASSIGN_OR_RETURN(std::int64_t days, venc_to_unit(value, TimeUnit::Day, out.size()));
      if (days < std::numeric_limits<std::int32_t>::min() ||
          days > std::numeric_limits<std::int32_t>::max()) {
        return venc_error(out.size(), "a date past what 32 bits of days hold");
      }
      venc_primitive_le(out, VencPrimitive::Date, static_cast<std::uint64_t>(days), 4);
      return {};
    }
    case ScalarTag::Time32:
    case ScalarTag::Time64: {
      VORTHAL_TRY(venc_require_naive(value.temporal_value().zone, "time of day", out.size()));
      VORTHAL_ASSIGN_OR_RETURN(std::int64_t micros,
                               venc_to_unit(value, TimeUnit::Microsecond, out.size()));
      venc_primitive_le(out, VencPrimitive::TimeNtz, static_cast<std::uint64_t>(micros), 8);
      return {};
    }
    case ScalarTag::DateTime64: {
      const TemporalValue temporal = value.temporal_value();
      const bool naive = temporal.zone == ZONE_NAIVE;
      if (temporal.unit == TimeUnit::Nanosecond) {
        venc_primitive_le(out,
                          naive ? VencPrimitive::TimestampNtzNanos : VencPrimitive::TimestampNanos,
                          static_cast<std::uint64_t>(temporal.count), 8);
        return {};
      }
      VORTHAL_ASSIGN_OR_RETURN(std::int64_t micros,
                               venc_to_unit(value, TimeUnit::Microsecond, out.size()));
      venc_primitive_le(out, naive ? VencPrimitive::TimestampNtz : VencPrimitive::Timestamp,
                        static_cast<std::uint64_t>(micros), 8);
      return {};
    }
    case ScalarTag::Duration32:
    case ScalarTag::Duration64: {
      const TemporalValue duration = value.temporal_value();
      VORTHAL_TRY(venc_require_naive(duration.zone, "duration", out.size()));
      return venc_write_duration(out, duration);
    }
    case ScalarTag::Interval: {
      const Interval interval = value.interval_value();
      if (interval.layout == TimeUnit::YearMonth) {
        venc_primitive_le(out, VencPrimitive::Int32, static_cast<std::uint64_t>(interval.months), 4);
        return {};
      }
      if (interval.layout == TimeUnit::DayTime) {
        const std::int64_t parts[] = {interval.days, interval.nanoseconds / 1'000'000};
        return venc_write_int64_array(out, parts);
      }
      const std::int64_t parts[] = {interval.months, interval.days, interval.nanoseconds};
      return venc_write_int64_array(out, parts);
    }
    case ScalarTag::Uuid: {
      const UInt128 bits = value.uuid_value();
      venc_primitive(out, VencPrimitive::Uuid);
      for (int i = 15; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
      return {};
    }
    case ScalarTag::Version:
      return venc_write_text(out, venc_version_text(value.version_value()));
    case ScalarTag::Url:
      return venc_write_text(out, value.url_value().to_string());
    case ScalarTag::Urn:
      return venc_write_text(out, value.urn_value().to_string());
    case ScalarTag::Timezone:
      return venc_write_text(out, Timezone(value.zone_code()).name());
    case ScalarTag::MimeType:
      return venc_write_text(out, value.mime_type_value().as_str());
    case ScalarTag::MediaType:
      return venc_write_text(out, value.media_type_value().to_string());
    case ScalarTag::Map:
    case ScalarTag::SortedMap:
      return venc_write_mapping(out, value.mapping_entries(), dictionary, depth);
    case ScalarTag::Struct:
      return venc_write_record(out, value.record_fields(), dictionary, depth);
    case ScalarTag::Variant: {
      VORTHAL_ASSIGN_OR_RETURN(Scalar decoded, value.variant_value().decode());
      return encode(decoded, dictionary, depth, out);
    }
    default:
      break;
  }
  VORTHAL_CHECK(false, "the variant encoding treats every scalar kind");
  return {};
}

Result<VariantValue> VariantValue::from_scalar(const Scalar& value) {
  if (value.tag() == ScalarTag::Variant) return value.variant_value();
  VariantEncoder::KeySet key_set;
  VORTHAL_TRY(VariantEncoder::gather_keys(value, 0, key_set));
  std::vector<std::string> keys;
  keys.reserve(key_set.size());
  while (!key_set.empty()) keys.push_back(std::move(key_set.extract(key_set.begin()).value()));
  VencBytes bytes;
  VORTHAL_TRY(VariantEncoder::encode(value, keys, 0, bytes));
  VORTHAL_ASSIGN_OR_RETURN(SharedBytes metadata, venc_metadata(keys));
  return variant_value_new(std::move(metadata), SharedBytes::copy_of(bytes));
}

}  // namespace vorthal
