// The one total order of scalars, their hash, and the keyed hasher of hashed
// sets of scalars.
//
// Values are compared and hashed by what they are, not by how they are
// stored: every integer width compares by its mathematical value, floats are
// widened to binary64, decimals are normalised to their shortest coefficient,
// and dates, times, datetimes and durations of fixed units are restated in
// nanoseconds. Families that differ compare by their value rank.
#include "core/scalar/scalar_order.h"

#include <sys/random.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <random>

#include "core/hash/xxhash.h"

#include "core/decimal/int256.h"
#include "core/mime_type/media_type.h"
#include "core/mime_type/mime_type.h"
#include "core/panic.h"
#include "core/temporal/timezone.h"
#include "core/uri/url.h"
#include "core/uri/urn.h"
#include "core/variant/variant.h"
#include "core/version/version_value.h"

namespace vorthal {

namespace {

// The families of values, each named by its value rank; the order below
// relies on one family per rank.
enum class ScalarOrderFamily : std::uint8_t {
  Null = 0,
  Boolean = 1,
  Integer = 2,
  Float = 3,
  Decimal = 4,
  String = 5,
  Bytes = 6,
  Date = 7,
  Time = 8,
  DateTime = 9,
  Duration = 10,
  Sequence = 11,
  Mapping = 12,
  Record = 13,
  Geospatial = 14,
  Interval = 16,
  Uuid = 17,
  Code = 18,
  Version = 19,
  Url = 20,
  Timezone = 21,
  MimeType = 22,
  MediaType = 23,
  Urn = 25,
  Variant = 26,
};

// The family of a kind by the kind predicates, to check the rank table against.
constexpr std::optional<ScalarOrderFamily> scalar_order_family_of_kind(ScalarTag tag) {
  using F = ScalarOrderFamily;
  if (tag == ScalarTag::Null) return F::Null;
  if (tag == ScalarTag::Boolean) return F::Boolean;
  if (is_integer_tag(tag)) return F::Integer;
  if (is_float_tag(tag)) return F::Float;
  if (is_decimal_tag(tag)) return F::Decimal;
  if (is_string_tag(tag)) return F::String;
  if (is_byte_tag(tag)) return F::Bytes;
  if (tag == ScalarTag::Date32 || tag == ScalarTag::Date64) return F::Date;
  if (tag == ScalarTag::Time32 || tag == ScalarTag::Time64) return F::Time;
  if (tag == ScalarTag::DateTime64) return F::DateTime;
  if (tag == ScalarTag::Duration32 || tag == ScalarTag::Duration64) return F::Duration;
  if (is_sequence_tag(tag)) return F::Sequence;
  if (is_mapping_tag(tag)) return F::Mapping;
  if (tag == ScalarTag::Struct) return F::Record;
  if (is_geospatial_tag(tag)) return F::Geospatial;
  if (tag == ScalarTag::Interval) return F::Interval;
  if (tag == ScalarTag::Uuid) return F::Uuid;
  if (is_code_tag(tag)) return F::Code;
  if (tag == ScalarTag::Version) return F::Version;
  if (tag == ScalarTag::Url) return F::Url;
  if (tag == ScalarTag::Timezone) return F::Timezone;
  if (tag == ScalarTag::MimeType) return F::MimeType;
  if (tag == ScalarTag::MediaType) return F::MediaType;
  if (tag == ScalarTag::Urn) return F::Urn;
  if (tag == ScalarTag::Variant) return F::Variant;
  return std::nullopt;
}

constexpr bool scalar_order_ranks_follow_families() {
  for (std::size_t i = 0; i < SCALAR_KIND_COUNT; ++i) {
    const auto tag = static_cast<ScalarTag>(i);
    const std::optional<ScalarOrderFamily> family = scalar_order_family_of_kind(tag);
    if (!family || scalar_value_rank(tag) != static_cast<std::uint8_t>(*family)) return false;
  }
  return true;
}
static_assert(scalar_order_ranks_follow_families(), "each family has its own value rank");

// The family of a value, read from its value rank.
ScalarOrderFamily scalar_order_family(const Scalar& value) {
  return static_cast<ScalarOrderFamily>(value.value_rank());
}

constexpr std::strong_ordering SCALAR_LESS = std::strong_ordering::less;
constexpr std::strong_ordering SCALAR_EQUAL = std::strong_ordering::equal;
constexpr std::strong_ordering SCALAR_GREATER = std::strong_ordering::greater;

constexpr std::strong_ordering scalar_reversed_order(std::strong_ordering order) {
  return order < 0 ? SCALAR_GREATER : order > 0 ? SCALAR_LESS : SCALAR_EQUAL;
}

// Byte strings and texts: lexicographic, a proper prefix first.
std::strong_ordering scalar_order_bytes(std::span<const std::uint8_t> a,
                                        std::span<const std::uint8_t> b) {
  const std::size_t common = std::min(a.size(), b.size());
  if (common != 0) {
    const int c = std::memcmp(a.data(), b.data(), common);
    if (c != 0) return c < 0 ? SCALAR_LESS : SCALAR_GREATER;
  }
  return a.size() <=> b.size();
}

std::strong_ordering scalar_order_text(std::string_view a, std::string_view b) {
  // char_traits<char>::compare orders bytes as unsigned, as memcmp does.
  return a.compare(b) <=> 0;
}

// The little-endian bytes of the low `width` bytes of a number.
void scalar_hash_le(ByteHasher& hasher, UInt128 value, std::size_t width) {
  std::uint8_t bytes[16];
  for (std::size_t i = 0; i < width; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  hasher.write({bytes, width});
}

// A byte string: its length as an unsigned 64-bit number, then its bytes.
void scalar_hash_byte_string(ByteHasher& hasher, std::span<const std::uint8_t> bytes) {
  hasher.write_u64(bytes.size());
  hasher.write(bytes);
}

void scalar_require_equal_family(bool holds) {
  VORTHAL_CHECK(holds, "an equal value rank holds an equal kind");
}

// ---------------------------------------------------------------------------
// Numbers

std::strong_ordering scalar_order_integers(const Scalar& a, const Scalar& b) {
  const bool a_negative = a.integer_is_negative();
  const bool b_negative = b.integer_is_negative();
  if (a_negative != b_negative) return a_negative ? SCALAR_LESS : SCALAR_GREATER;
  const UInt128 a_magnitude = a.integer_magnitude();
  const UInt128 b_magnitude = b.integer_magnitude();
  return a_negative ? b_magnitude <=> a_magnitude : a_magnitude <=> b_magnitude;
}

constexpr std::uint64_t SCALAR_CANONICAL_NAN_BITS = 0x7FF8000000000000ULL;

// The binary64 bits of a float after widening, every NaN made the one quiet
// NaN.
std::uint64_t scalar_widened_float_bits(const Scalar& value) {
  double widened = 0.0;
  switch (value.tag()) {
    case ScalarTag::F16:
      widened = static_cast<double>(f16_to_f32(value.f16_bits_value()));
      break;
    case ScalarTag::F32:
      widened = static_cast<double>(value.f32_value());
      break;
    default:
      widened = value.f64_value();
      break;
  }
  if (std::isnan(widened)) return SCALAR_CANONICAL_NAN_BITS;
  return std::bit_cast<std::uint64_t>(widened);
}

// The IEEE 754 total order as a signed key: negative patterns have their 63
// low bits flipped, so -0.0 sorts below +0.0 and NaN above +infinity.
std::int64_t scalar_float_total_order_key(std::uint64_t bits) {
  auto key = static_cast<std::int64_t>(bits);
  if (key < 0) key ^= std::numeric_limits<std::int64_t>::max();
  return key;
}

// A decimal with no trailing zero in its coefficient (unless its scale
// reached -128); zero has scale 0. Equal values have equal normal forms.
struct ScalarNormalDecimal {
  Int256 coefficient;
  std::int8_t scale = 0;
};

ScalarNormalDecimal scalar_normal_decimal(const Scalar& value) {
  Int256 coefficient = value.decimal_coefficient();
  if (coefficient.is_zero()) return {coefficient, 0};
  int scale = value.decimal_scale();
  // An odd coefficient (the low bit is the same in two's complement) is never
  // divisible by ten.
  while (scale > -128 && (coefficient.limbs()[0] & 1) == 0) {
    const auto tenth = coefficient.div_by_ten_exact();
    if (!tenth) break;
    coefficient = *tenth;
    --scale;
  }
  return {coefficient, static_cast<std::int8_t>(scale)};
}

// Orders coefficient × 10^shift (shift > 0) against other, both of one sign
// class. A product beyond 256 bits has the larger magnitude.
std::strong_ordering scalar_order_rescaled(const Int256& coefficient, int shift,
                                           const Int256& other) {
  Int256 scaled = coefficient;
  if (!scaled.is_zero()) {
    // A non-zero coefficient leaves the range within 78 steps.
    for (int step = 0; step < shift; ++step) {
      const auto next = scaled.mul_by_ten();
      if (!next) return coefficient.is_negative() ? SCALAR_LESS : SCALAR_GREATER;
      scaled = *next;
    }
  }
  return scaled <=> other;
}

std::strong_ordering scalar_order_decimals(const Scalar& a, const Scalar& b) {
  const ScalarNormalDecimal x = scalar_normal_decimal(a);
  const ScalarNormalDecimal y = scalar_normal_decimal(b);
  if (x.scale == y.scale) return x.coefficient <=> y.coefficient;
  const bool x_negative = x.coefficient.is_negative();
  if (x_negative != y.coefficient.is_negative()) return x_negative ? SCALAR_LESS : SCALAR_GREATER;
  if (x.scale < y.scale) {
    return scalar_order_rescaled(x.coefficient, y.scale - x.scale, y.coefficient);
  }
  return scalar_reversed_order(
      scalar_order_rescaled(y.coefficient, x.scale - y.scale, x.coefficient));
}

// ---------------------------------------------------------------------------
// Zones and temporals

// Zones by the text of their names; one code is one name.
std::strong_ordering scalar_order_zones(std::uint32_t a, std::uint32_t b) {
  if (a == b) return SCALAR_EQUAL;
  return scalar_order_text(Timezone(a).name(), Timezone(b).name());
}

std::strong_ordering scalar_order_temporal_keys(const TemporalKey& a, const TemporalKey& b) {
  if (const auto c = a.unit_class <=> b.unit_class; c != 0) return c;
  if (const auto c = a.count <=> b.count; c != 0) return c;
  return scalar_order_zones(a.zone, b.zone);
}

// ---------------------------------------------------------------------------
// Containers

std::strong_ordering scalar_order_mappings(const MappingEntries& a, const MappingEntries& b) {
  if (&a == &b) return SCALAR_EQUAL;
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (const auto c = Scalar::cmp(a[i].first, b[i].first); c != 0) return c;
    if (const auto c = Scalar::cmp(a[i].second, b[i].second); c != 0) return c;
  }
  return a.size() <=> b.size();
}

std::strong_ordering scalar_order_records(const RecordFields& a, const RecordFields& b) {
  if (&a == &b) return SCALAR_EQUAL;
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (const auto c = scalar_order_text(a[i].first.view(), b[i].first.view()); c != 0) return c;
    if (const auto c = Scalar::cmp(a[i].second, b[i].second); c != 0) return c;
  }
  return a.size() <=> b.size();
}

std::strong_ordering scalar_order_variants(const VariantValue& a, const VariantValue& b) {
  if (const auto c = scalar_order_bytes(a.metadata().as_bytes(), b.metadata().as_bytes()); c != 0) {
    return c;
  }
  return scalar_order_bytes(a.value().as_bytes(), b.value().as_bytes());
}

std::strong_ordering scalar_order_intervals(const Interval& a, const Interval& b) {
  if (const auto c = a.months <=> b.months; c != 0) return c;
  if (const auto c = a.days <=> b.days; c != 0) return c;
  if (const auto c = a.nanoseconds <=> b.nanoseconds; c != 0) return c;
  return static_cast<std::uint8_t>(a.layout) <=> static_cast<std::uint8_t>(b.layout);
}

// Two values of one value rank, hence of one family.
std::strong_ordering scalar_order_same_rank(const Scalar& a, const Scalar& b) {
  using F = ScalarOrderFamily;
  const ScalarOrderFamily family = scalar_order_family(a);
  scalar_require_equal_family(scalar_order_family(b) == family);
  switch (family) {
    case F::Null:
      return SCALAR_EQUAL;
    case F::Boolean:
      return a.boolean_value() <=> b.boolean_value();
    case F::Integer:
      panic("every integer width returned above");
    case F::Float:
      panic("all float widths returned above");
    case F::Decimal:
      panic("all decimal widths returned above");
    case F::Date:
    case F::Time:
    case F::DateTime:
    case F::Duration:
      panic("every temporal width returned above");
    case F::Interval:
      return scalar_order_intervals(a.interval_value(), b.interval_value());
    case F::String:
      return scalar_order_text(a.small_text().view(), b.small_text().view());
    case F::Code: {
      const CodeKey x = code_key(a);
      const CodeKey y = code_key(b);
      if (const auto c = x.id.code() <=> y.id.code(); c != 0) return c;
      return scalar_order_text(x.text, y.text);
    }
    case F::Uuid:
      return a.uuid_value() <=> b.uuid_value();
    case F::Version:
      return a.version_value() <=> b.version_value();
    case F::Url:
      return Url::cmp(a.url_value(), b.url_value());
    case F::Urn:
      return Urn::cmp(a.urn_value(), b.urn_value());
    case F::Timezone:
      return scalar_order_zones(a.zone_code(), b.zone_code());
    case F::MimeType:
      return mime_type_cmp(a.mime_type_value(), b.mime_type_value());
    case F::MediaType:
      return media_type_cmp(a.media_type_value(), b.media_type_value());
    case F::Bytes:
      return scalar_order_bytes(a.small_bytes().as_bytes(), b.small_bytes().as_bytes());
    case F::Geospatial:
      panic("both geospatial readings returned above");
    case F::Sequence:
      return serie_cmp(a.serie(), b.serie());
    case F::Mapping:
      return scalar_order_mappings(a.mapping_entries(), b.mapping_entries());
    case F::Record:
      return scalar_order_records(a.record_fields(), b.record_fields());
    case F::Variant:
      return scalar_order_variants(a.variant_value(), b.variant_value());
  }
  panic("an equal value rank holds an equal kind");
}

}  // namespace

// ---------------------------------------------------------------------------
// Keys

std::optional<TemporalKey> temporal_key(const Scalar& value) {
  if (!is_temporal_tag(value.tag())) return std::nullopt;
  const TemporalValue temporal = value.temporal_value();
  TemporalKey key;
  key.zone = temporal.zone;
  const Int128 count = temporal.count;
  switch (temporal.unit) {
    case TimeUnit::Day:
      key.count = count * Int128{86'400'000'000'000};
      break;
    case TimeUnit::Second:
      key.count = count * Int128{1'000'000'000};
      break;
    case TimeUnit::Millisecond:
      key.count = count * Int128{1'000'000};
      break;
    case TimeUnit::Microsecond:
      key.count = count * Int128{1'000};
      break;
    case TimeUnit::Nanosecond:
      key.count = count;
      break;
    case TimeUnit::YearMonth:
      key.unit_class = 1;
      key.count = count;
      break;
    case TimeUnit::DayTime:
      key.unit_class = 2;
      key.count = count;
      break;
    case TimeUnit::MonthDayNano:
      key.unit_class = 3;
      key.count = count;
      break;
  }
  switch (value.tag()) {
    case ScalarTag::Date32:
    case ScalarTag::Date64:
      key.family = 0;
      break;
    case ScalarTag::Time32:
    case ScalarTag::Time64:
      key.family = 1;
      break;
    case ScalarTag::DateTime64:
      key.family = 2;
      break;
    default:
      key.family = 3;
      break;
  }
  return key;
}

CodeKey code_key(const Scalar& value) {
  VORTHAL_CHECK(is_code_tag(value.tag()), "only a code reaches the shared code rank");
  // as_str answers every code, a side by its member's name.
  return CodeKey{value.id(), *value.as_str()};
}

// ---------------------------------------------------------------------------
// Order

std::strong_ordering Scalar::cmp(const Scalar& a, const Scalar& b) {
  const ScalarTag x = a.tag_;
  const ScalarTag y = b.tag_;
  if (is_integer_tag(x) && is_integer_tag(y)) return scalar_order_integers(a, b);
  if (is_float_tag(x) && is_float_tag(y)) {
    return scalar_float_total_order_key(scalar_widened_float_bits(a)) <=>
           scalar_float_total_order_key(scalar_widened_float_bits(b));
  }
  if (is_decimal_tag(x) && is_decimal_tag(y)) return scalar_order_decimals(a, b);
  if (is_temporal_tag(x) && is_temporal_tag(y)) {
    const TemporalKey a_key = *temporal_key(a);
    const TemporalKey b_key = *temporal_key(b);
    // Temporals of different families order by their value ranks below.
    if (a_key.family == b_key.family) return scalar_order_temporal_keys(a_key, b_key);
  }
  if (is_geospatial_tag(x) && is_geospatial_tag(y)) {
    return scalar_order_bytes(a.payload_.bytes.as_bytes(), b.payload_.bytes.as_bytes());
  }
  if (const auto rank = a.value_rank() <=> b.value_rank(); rank != 0) return rank;
  return scalar_order_same_rank(a, b);
}

std::strong_ordering serie_cmp(const Serie& a, const Serie& b) {
  if (a.is_run() && b.is_run() && a.shared_run() == b.shared_run()) return SCALAR_EQUAL;
  if (!a.is_run() && a.column_part() == b.column_part()) return SCALAR_EQUAL;
  const std::size_t a_len = a.len();
  const std::size_t b_len = b.len();
  const std::size_t common = std::min(a_len, b_len);
  const std::span<const Scalar> a_run = a.run_values();
  const std::span<const Scalar> b_run = b.run_values();
  const SerieColumn* a_column = a.column_part();
  const SerieColumn* b_column = b.column_part();
  Scalar a_held;
  Scalar b_held;
  for (std::size_t i = 0; i < common; ++i) {
    // A run lends its value; a column's row is read and dropped at the next.
    const Scalar& x = a_column ? (a_held = a_column->row(i)) : a_run[i];
    const Scalar& y = b_column ? (b_held = b_column->row(i)) : b_run[i];
    if (const auto c = Scalar::cmp(x, y); c != 0) return c;
  }
  return a_len <=> b_len;
}

// ---------------------------------------------------------------------------
// Hash

void Scalar::hash(ByteHasher& hasher) const {
  using F = ScalarOrderFamily;
  hasher.write_u8(value_rank());
  switch (scalar_order_family(*this)) {
    case F::Null:
      return;
    case F::Boolean:
      hasher.write_u8(boolean_value() ? 1 : 0);
      return;
    case F::Integer:
      hasher.write_u8(integer_is_negative() ? 1 : 0);
      scalar_hash_le(hasher, integer_magnitude(), 16);
      return;
    case F::Float:
      hasher.write_u64(scalar_widened_float_bits(*this));
      return;
    case F::Decimal: {
      const ScalarNormalDecimal normal = scalar_normal_decimal(*this);
      hasher.write_u64(4);
      for (const std::uint64_t limb : normal.coefficient.limbs()) hasher.write_u64(limb);
      hasher.write_u8(static_cast<std::uint8_t>(normal.scale));
      return;
    }
    case F::Date:
    case F::Time:
    case F::DateTime:
    case F::Duration: {
      const TemporalKey key = *temporal_key(*this);
      hasher.write_u8(key.unit_class);
      scalar_hash_le(hasher, static_cast<UInt128>(key.count), 16);
      scalar_hash_le(hasher, key.zone, 4);
      return;
    }
    case F::Interval: {
      const Interval interval = interval_value();
      hasher.write_u64(7);
      scalar_hash_le(hasher, static_cast<std::uint32_t>(interval.months), 4);
      scalar_hash_le(hasher, static_cast<std::uint32_t>(interval.days), 4);
      hasher.write_u64(static_cast<std::uint64_t>(interval.nanoseconds));
      hasher.write_u64(static_cast<std::uint8_t>(interval.layout));
      return;
    }
    case F::String:
      hasher.write_text(payload_.text.view());
      return;
    case F::Code: {
      const CodeKey key = code_key(*this);
      hasher.write_u8(key.id.code());
      hasher.write_text(key.text);
      return;
    }
    case F::Uuid:
      scalar_hash_le(hasher, uuid_value(), 16);
      return;
    case F::Version: {
      const Version version = version_value();
      hasher.write_u8(version.major);
      hasher.write_u8(version.minor);
      scalar_hash_le(hasher, version.patch, 2);
      return;
    }
    case F::Url:
    case F::Urn: {
      const auto write = [&hasher](std::string_view bytes) {
        hasher.write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
      };
      if (tag_ == ScalarTag::Url) {
        url_value().hash(write);
      } else {
        urn_value().hash(write);
      }
      return;
    }
    case F::Timezone:
      scalar_hash_le(hasher, zone_code(), 4);
      return;
    case F::MimeType:
      mime_type_hash(mime_type_value(), hasher);
      return;
    case F::MediaType:
      media_type_hash(media_type_value(), hasher);
      return;
    case F::Bytes:
    case F::Geospatial:
      scalar_hash_byte_string(hasher, payload_.bytes.as_bytes());
      return;
    case F::Sequence:
      hasher.write_u64(0);
      serie_hash(payload_.serie, hasher);
      return;
    case F::Mapping: {
      const MappingEntries& entries = mapping_entries();
      hasher.write_u64(1);
      hasher.write_u64(entries.size());
      for (const auto& [key, value] : entries) {
        key.hash(hasher);
        value.hash(hasher);
      }
      return;
    }
    case F::Record: {
      const RecordFields& fields = record_fields();
      hasher.write_u64(2);
      hasher.write_u64(fields.size());
      for (const auto& [name, value] : fields) {
        hasher.write_text(name.view());
        value.hash(hasher);
      }
      return;
    }
    case F::Variant: {
      const VariantValue& variant = variant_value();
      hasher.write_u64(3);
      scalar_hash_byte_string(hasher, variant.metadata().as_bytes());
      scalar_hash_byte_string(hasher, variant.value().as_bytes());
      return;
    }
  }
}

void serie_hash(const Serie& serie, ByteHasher& hasher) {
  hasher.write_u64(serie.len());
  if (const SerieColumn* column = serie.column_part()) {
    const std::size_t rows = column->len();
    for (std::size_t i = 0; i < rows; ++i) column->row(i).hash(hasher);
    return;
  }
  for (const Scalar& value : serie.run_values()) value.hash(hasher);
}

// ---------------------------------------------------------------------------
// The keyed hasher of hashed sets

namespace {

// Eight bytes from the operating system's random source, drawn once per
// process.
std::uint64_t scalar_hash_process_seed() {
  std::uint64_t seed = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(&seed);
  std::size_t filled = 0;
  while (filled < sizeof seed) {
    const ssize_t got = getrandom(bytes + filled, sizeof seed - filled, 0);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  if (filled < sizeof seed) {
    // A kernel without getrandom: the standard library's device reads the
    // same source through /dev/urandom.
    std::random_device device;
    seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }
  return seed;
}

std::uint64_t scalar_hash_seed() {
  static const std::uint64_t seed = scalar_hash_process_seed();
  return seed;
}

// XXH3-64 under the process seed. Most values feed a few dozen bytes, which
// are gathered in a buffer and hashed in one call; a longer stream moves to
// the streaming state, which gives the same digest for the same bytes.
class Xxh3ScalarHasher final : public ByteHasher {
 public:
  Xxh3ScalarHasher() : seed_(scalar_hash_seed()) {}

  void write(std::span<const std::uint8_t> bytes) override {
    if (!streaming_) {
      if (bytes.size() <= sizeof(buffer_) - used_) {
        if (!bytes.empty()) std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
        return;
      }
      state_ = std::make_unique<XXH3_state_t>();
      XXH3_64bits_reset_withSeed(state_.get(), seed_);
      XXH3_64bits_update(state_.get(), buffer_, used_);
      streaming_ = true;
    }
    XXH3_64bits_update(state_.get(), bytes.data(), bytes.size());
  }

  std::uint64_t digest() const {
    if (streaming_) return XXH3_64bits_digest(state_.get());
    return XXH3_64bits_withSeed(buffer_, used_, seed_);
  }

 private:
  std::uint64_t seed_;
  std::size_t used_ = 0;
  bool streaming_ = false;
  std::unique_ptr<XXH3_state_t> state_;
  std::uint8_t buffer_[192];
};

}  // namespace

std::size_t ScalarHash::operator()(const Scalar& value) const {
  Xxh3ScalarHasher hasher;
  value.hash(hasher);
  return static_cast<std::size_t>(hasher.digest());
}

}  // namespace vorthal
