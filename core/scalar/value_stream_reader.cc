// core/scalar/value_stream_reader.cc: the value stream reader, its leaf
// builders and the typed texts of the stream (the writer is
// core/scalar/value_stream.cc).
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "core/charset/decode.h"
#include "core/datatype/field.h"
#include "core/datatype/string_leaf.h"
#include "core/datatype/string_parameters.h"
#include "core/decimal/int256.h"
#include "core/geo/wkb.h"
#include "core/panic.h"
#include "core/scalar/canonical.h"
#include "core/scalar/record_value.h"
#include "core/scalar/value_stream.h"
#include "core/variant/variant.h"

namespace vorthal {

namespace {

constexpr StaticText VS_FORMAT = "value";
constexpr std::string_view VS_ENDS_EARLY = "the stream ends before its value does";

// Room reserved ahead for the items of a sequence, record or mapping: never
// more than the bytes left could hold nor this many, so a count that lies
// costs nothing before the bytes run out.
constexpr std::uint64_t VS_RESERVE_LIMIT = 4096;

std::size_t vs_reserve_for(std::uint64_t count, std::uint64_t remaining) {
  return static_cast<std::size_t>(std::min({count, remaining, VS_RESERVE_LIMIT}));
}

bool vs_is_utf8(std::span<const std::uint8_t> bytes) {
  return utf8_valid_prefix_length(bytes) == bytes.size();
}

std::string_view vs_as_text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string vs_hex_byte(std::uint8_t byte) {
  constexpr char DIGITS[] = "0123456789abcdef";
  return {'0', 'x', DIGITS[byte >> 4], DIGITS[byte & 0x0F]};
}

template <std::size_t N>
std::uint64_t vs_le64(const std::array<std::uint8_t, N>& bytes) {
  static_assert(N <= 8);
  std::uint64_t bits = 0;
  for (std::size_t i = N; i-- > 0;) bits = (bits << 8) | bytes[i];
  return bits;
}

UInt128 vs_le128(const std::array<std::uint8_t, 16>& bytes) {
  UInt128 bits = 0;
  for (std::size_t i = 16; i-- > 0;) bits = (bits << 8) | bytes[i];
  return bits;
}

// The sign-extended value of a little-endian number of N bytes.
template <std::size_t N>
std::int64_t vs_signed(const std::array<std::uint8_t, N>& bytes) {
  constexpr int SHIFT = 64 - 8 * static_cast<int>(N);
  return static_cast<std::int64_t>(vs_le64(bytes) << SHIFT) >> SHIFT;
}

// The family a code without a datatype falls in, by its place among the
// assigned codes: the nibble's family, null and boolean sharing 0x0_ and the
// floats and decimals 0x2_ (split where their codes are), the strings and
// typed texts 0x5_ and 0x6_, the nested kinds 0x9_ and 0xA_.
std::string_view vs_placeholder_family(std::uint8_t code) {
  const std::uint8_t low = code & 0x0F;
  switch (code >> 4) {
    case 0x0: return low < 0x09 ? "null" : "boolean";
    case 0x1: return "integer";
    case 0x2: return low < 0x09 ? "floating" : "decimal";
    case 0x3: return "temporal";
    case 0x4: return "bytes";
    case 0x5:
    case 0x6: return "text";
    case 0x7: return "code";
    case 0x8: return "uuid";
    case 0x9:
    case 0xA: return "nested";
    default: return "geospatial";
  }
}

// Whether a code is assigned to a datatype identifier.
constexpr std::array<bool, 256> VS_ASSIGNED = [] {
  std::array<bool, 256> table{};
#define X(Identifier, code, name, kind) table[code] = true;
  VORTHAL_FOR_EACH_DATATYPE_ID(X)
#undef X
  return table;
}();

Error vs_invalid_record(std::string_view reason) { return Error::invalid_record("$", reason); }

// --- the value fields table -------------------------------------------------

constexpr std::size_t VS_VALUE_FIELD_SLOTS = 179;

bool vs_takes_parameters(std::uint8_t code) {
  return (code >= 0x29 && code <= 0x2C) || code == 0x31 || (code >= 0x34 && code <= 0x38) ||
         code == 0x45 || code == 0x46 || code == 0x55 || code == 0x56 || code == 0x5B ||
         code == 0x5C || code == 0x61 || code == 0x62 || (code >= 0x91 && code <= 0x9B) ||
         code == 0xB1 || code == 0xB2;
}

using VsValueFields = std::array<std::optional<Field>, VS_VALUE_FIELD_SLOTS>;

VsValueFields vs_build_value_fields() {
  VsValueFields table;
  constexpr std::uint8_t CODES[] = {
#define X(Identifier, code, name, kind) code,
      VORTHAL_FOR_EACH_DATATYPE_ID(X)
#undef X
  };
  for (const std::uint8_t code : CODES) {
    if (vs_takes_parameters(code)) continue;
    const DataTypeId id(static_cast<DataTypeId::Code>(code));
    Result<DataType> parsed = DataType::from_str(id.name());
    if (!parsed.ok() || parsed->id() != id) continue;
    table[code].emplace(std::string("value"), std::move(*parsed), true);
  }
  return table;
}

}  // namespace

// --- typed texts -------------------------------------------------------------

const DataType* value_field_datatype(std::uint8_t code) {
  static const VsValueFields table = vs_build_value_fields();
  if (code >= VS_VALUE_FIELD_SLOTS || !table[code].has_value()) return nullptr;
  return &table[code]->datatype();
}

Result<Scalar> canonical_stream_value(const DataType& type, Scalar value) {
  if (is_string_tag(value.tag()) && value.small_text().empty() && !type.accepts_empty_text()) {
    value = Scalar::null();
  }
  return type.canonical_value(std::move(value));
}

Error no_own_value_error(std::uint64_t position, std::uint8_t code) {
  std::string reason(DataTypeId(static_cast<DataTypeId::Code>(code)).name());
  reason += " holds no value of its own";
  return Error::codec(VS_FORMAT, position, std::move(reason));
}

// --- leaves --------------------------------------------------------------------

Result<Scalar> string_leaf_from_stream(std::uint8_t code, std::uint32_t width, SmallString text) {
  VORTHAL_CHECK(code < StringLayout::COUNT, "a string leaf code is below 18");
  const StringLayout layout = StringLayout::of_leaf(code);
  VORTHAL_ASSIGN_OR_RETURN(const DataType type, DataType::string_of_leaf(layout, width));
  // The canonical form of a "string" under the leaf's datatype is the leaf's
  // own check: the width, the trailing NUL padding of a fixed leaf, the
  // US-ASCII characters and the length of a bounded leaf.
  VORTHAL_ASSIGN_OR_RETURN(CanonicalScalar checked,
                           canonicalize_scalar(type, Scalar::string(std::move(text))));
  return std::move(checked.value);
}

Result<Scalar> bytes_leaf_from_stream(std::uint8_t code, std::uint32_t width, SmallBytes bytes) {
  VORTHAL_CHECK(code < BytesLayout::COUNT, "a byte layout code is below 6");
  const BytesLayout layout = BytesLayout::of_shape(static_cast<LayoutShape>(code));
  VORTHAL_ASSIGN_OR_RETURN(SmallBytes kept, fixed_width_slice(layout, width, std::move(bytes)));
  const auto tag = static_cast<ScalarTag>(static_cast<std::uint8_t>(ScalarTag::Bytes) + code);
  return Scalar::byte_string(tag, std::move(kept), layout.is_bounded() ? width : 0);
}

// --- element reads -------------------------------------------------------------

Error ValueStreamReader::codec_error(std::uint64_t position, std::string reason) const {
  return Error::codec(VS_FORMAT, position, std::move(reason));
}

Result<std::uint8_t> ValueStreamReader::read_byte() {
  if (position_ >= bytes_.size()) return codec_error(position_, std::string(VS_ENDS_EARLY));
  return bytes_[position_++];
}

Result<std::uint64_t> ValueStreamReader::read_size() {
  std::uint64_t value = 0;
  for (int index = 0; index < 10; ++index) {
    if (position_ >= bytes_.size()) return codec_error(bytes_.size(), std::string(VS_ENDS_EARLY));
    const std::uint8_t byte = bytes_[position_++];
    if (index == 9) {
      if ((byte & 0x80) != 0) return codec_error(position_, "a size of more than ten bytes");
      return value | (std::uint64_t{byte & 1u} << 63);
    }
    value |= std::uint64_t{byte & 0x7Fu} << (7 * index);
    if ((byte & 0x80) == 0) return value;
  }
  return value;  // not reached: the tenth byte always answers
}

Result<std::span<const std::uint8_t>> ValueStreamReader::take(std::uint64_t n) {
  if (n > bytes_.size() - position_) {
    return codec_error(position_, std::to_string(n) + " bytes announced, fewer held");
  }
  const std::span<const std::uint8_t> view = bytes_.subspan(position_, n);
  position_ += n;
  return view;
}

template <std::size_t N>
Result<std::array<std::uint8_t, N>> ValueStreamReader::read_array() {
  VORTHAL_ASSIGN_OR_RETURN(const std::span<const std::uint8_t> view, take(N));
  std::array<std::uint8_t, N> out;
  std::memcpy(out.data(), view.data(), N);
  return out;
}

template Result<std::array<std::uint8_t, 1>> ValueStreamReader::read_array<1>();
template Result<std::array<std::uint8_t, 2>> ValueStreamReader::read_array<2>();
template Result<std::array<std::uint8_t, 4>> ValueStreamReader::read_array<4>();
template Result<std::array<std::uint8_t, 8>> ValueStreamReader::read_array<8>();
template Result<std::array<std::uint8_t, 16>> ValueStreamReader::read_array<16>();
template Result<std::array<std::uint8_t, 32>> ValueStreamReader::read_array<32>();

Result<StreamBlob> ValueStreamReader::read_blob() {
  VORTHAL_ASSIGN_OR_RETURN(const std::uint8_t compression, read_byte());
  VORTHAL_ASSIGN_OR_RETURN(const std::uint64_t size, read_size());
  VORTHAL_ASSIGN_OR_RETURN(const std::span<const std::uint8_t> stored, take(size));
  switch (compression) {
    case 0:
      return StreamBlob(stored);
    case 1: {
      VORTHAL_ASSIGN_OR_RETURN(std::vector<std::uint8_t> content, decompress_stream_blob(stored));
      return StreamBlob(std::move(content));
    }
    default:
      return codec_error(position_, "compression " + std::to_string(compression) +
                                        " is not one this reads");
  }
}

Result<StreamBlob> ValueStreamReader::read_text() {
  VORTHAL_ASSIGN_OR_RETURN(StreamBlob blob, read_blob());
  if (!vs_is_utf8(blob.bytes)) return codec_error(position_, "text that is not UTF-8");
  return blob;
}

Result<TimeUnit> ValueStreamReader::read_unit() {
  VORTHAL_ASSIGN_OR_RETURN(const std::uint8_t code, read_byte());
  if (code >= TIME_UNIT_COUNT) {
    return codec_error(position_, "unit " + std::to_string(code) + " is not one a clock states");
  }
  return static_cast<TimeUnit>(code);
}

Result<Timezone> ValueStreamReader::read_zone() {
  VORTHAL_ASSIGN_OR_RETURN(const std::uint64_t size, read_size());
  VORTHAL_ASSIGN_OR_RETURN(const std::span<const std::uint8_t> name, take(size));
  if (!vs_is_utf8(name)) return codec_error(position_, "a zone that is not UTF-8");
  return Timezone::from_str(vs_as_text(name));
}

Result<std::uint32_t> ValueStreamReader::read_width() {
  VORTHAL_ASSIGN_OR_RETURN(const std::uint64_t width, read_size());
  if (width > std::numeric_limits<std::uint32_t>::max()) {
    return codec_error(position_, "a width past what a column states");
  }
  return static_cast<std::uint32_t>(width);
}

// --- values ----------------------------------------------------------------------

Result<Scalar> ValueStreamReader::read_temporal(std::uint8_t type) {
  switch (type) {
    case DataTypeId::Date32: {
      VORTHAL_ASSIGN_OR_RETURN(const auto count, read_array<4>());
      return Scalar::temporal(ScalarTag::Date32, vs_signed(count), TimeUnit::Day, ZONE_NAIVE);
    }
    case DataTypeId::Date64: {
      VORTHAL_ASSIGN_OR_RETURN(const auto count, read_array<8>());
      return Scalar::temporal(ScalarTag::Date64, vs_signed(count), TimeUnit::Millisecond,
                              ZONE_NAIVE);
    }
    case DataTypeId::DateTime64: {
      VORTHAL_ASSIGN_OR_RETURN(const TimeUnit unit, read_unit());
      VORTHAL_ASSIGN_OR_RETURN(const Timezone zone, read_zone());
      VORTHAL_ASSIGN_OR_RETURN(const auto count, read_array<8>());
      if (unit < TimeUnit::Second || unit > TimeUnit::Nanosecond) {
        return vs_invalid_record("datetime64 requires an Arrow time unit");
      }
      return Scalar::temporal(ScalarTag::DateTime64, vs_signed(count), unit, zone.code());
    }
    case DataTypeId::Time32:
    case DataTypeId::Time64: {
      const bool narrow = type == DataTypeId::Time32;
      VORTHAL_ASSIGN_OR_RETURN(const TimeUnit unit, read_unit());
      VORTHAL_ASSIGN_OR_RETURN(const Timezone zone, read_zone());
      std::int64_t count = 0;
      if (narrow) {
        VORTHAL_ASSIGN_OR_RETURN(const auto bytes, read_array<4>());
        count = vs_signed(bytes);
        if (unit != TimeUnit::Second && unit != TimeUnit::Millisecond) {
          return vs_invalid_record("time32 unit must be second or millisecond");
        }
      } else {
        VORTHAL_ASSIGN_OR_RETURN(const auto bytes, read_array<8>());
        count = vs_signed(bytes);
        if (unit != TimeUnit::Microsecond && unit != TimeUnit::Nanosecond) {
          return vs_invalid_record("time64 unit must be microsecond or nanosecond");
        }
      }
      if (zone != Timezone::NAIVE) {
        return vs_invalid_record(narrow
                                     ? "time32 timezone must be NAIVE because its datatype has no timezone"
                                     : "time64 timezone must be NAIVE because its datatype has no timezone");
      }
      return Scalar::temporal(narrow ? ScalarTag::Time32 : ScalarTag::Time64, count, unit,
                              ZONE_NAIVE);
    }
    case DataTypeId::Duration32:
    case DataTypeId::Duration64: {
      const bool narrow = type == DataTypeId::Duration32;
      VORTHAL_ASSIGN_OR_RETURN(const TimeUnit unit, read_unit());
      std::int64_t count = 0;
      if (narrow) {
        VORTHAL_ASSIGN_OR_RETURN(const auto bytes, read_array<4>());
        count = vs_signed(bytes);
      } else {
        VORTHAL_ASSIGN_OR_RETURN(const auto bytes, read_array<8>());
        count = vs_signed(bytes);
      }
      if (unit > TimeUnit::Nanosecond) {
        return vs_invalid_record(narrow ? "duration32 requires a fixed temporal unit"
                                        : "duration64 requires a fixed temporal unit");
      }
      return Scalar::temporal(narrow ? ScalarTag::Duration32 : ScalarTag::Duration64, count, unit,
                              ZONE_NAIVE);
    }
    default:
      break;
  }
  panic("read_temporal takes the codes of the dates, times and durations");
}

Result<Scalar> ValueStreamReader::read_interval() {
  VORTHAL_ASSIGN_OR_RETURN(const TimeUnit layout, read_unit());
  VORTHAL_ASSIGN_OR_RETURN(const auto months, read_array<4>());
  VORTHAL_ASSIGN_OR_RETURN(const auto days, read_array<4>());
  VORTHAL_ASSIGN_OR_RETURN(const auto nanoseconds, read_array<8>());
  Interval value;
  value.months = static_cast<std::int32_t>(vs_signed(months));
  value.days = static_cast<std::int32_t>(vs_signed(days));
  value.nanoseconds = vs_signed(nanoseconds);
  value.layout = layout;
  if (!interval_fits_layout(value)) {
    return vs_invalid_record("Interval components do not fit the selected layout");
  }
  return Scalar::interval(value);
}

Result<Scalar> ValueStreamReader::read_string_leaf(std::uint8_t type) {
  // The eighteen string codes follow one another in leaf order.
  const auto leaf = static_cast<std::uint8_t>(type - DataTypeId::Utf8String);
  const StringLayout layout = StringLayout::of_leaf(leaf);
  std::uint32_t width = 0;
  if (layout.is_bounded()) {
    VORTHAL_ASSIGN_OR_RETURN(width, read_width());
  }
  VORTHAL_ASSIGN_OR_RETURN(const StreamBlob text, read_text());
  return string_leaf_from_stream(leaf, width, SmallString(text.text()));
}

Result<Scalar> ValueStreamReader::read_bytes_leaf(std::uint8_t type) {
  const auto code = static_cast<std::uint8_t>(type - DataTypeId::Binary);
  std::uint32_t width = 0;
  if (type == DataTypeId::FixedBinary || type == DataTypeId::SizedBinary) {
    VORTHAL_ASSIGN_OR_RETURN(width, read_width());
  }
  VORTHAL_ASSIGN_OR_RETURN(const StreamBlob content, read_blob());
  return bytes_leaf_from_stream(code, width, SmallBytes::copy_of(content.bytes));
}

Result<Scalar> ValueStreamReader::read_typed_text(std::uint8_t type) {
  VORTHAL_ASSIGN_OR_RETURN(const StreamBlob text, read_text());
  const DataType* datatype = value_field_datatype(type);
  if (datatype == nullptr) return no_own_value_error(position_, type);
  return canonical_stream_value(*datatype, Scalar::string(SmallString(text.text())));
}

Result<Scalar> ValueStreamReader::read_sequence(std::uint32_t depth) {
  VORTHAL_ASSIGN_OR_RETURN(const std::uint64_t count, read_size());
  std::vector<Scalar> rows;
  rows.reserve(vs_reserve_for(count, remaining()));
  for (std::uint64_t i = 0; i < count; ++i) {
    VORTHAL_ASSIGN_OR_RETURN(Scalar row, read_value(depth + 1));
    rows.push_back(std::move(row));
  }
  return Scalar::sequence_from_rows(std::move(rows));
}

Result<Scalar> ValueStreamReader::read_record(std::uint32_t depth) {
  // Names come from the stream's bytes (they are never compressed), so the
  // duplicate check can hold views of them.
  constexpr std::size_t PAIRWISE_LIMIT = 16;
  VORTHAL_ASSIGN_OR_RETURN(const std::uint64_t count, read_size());
  RecordFields fields;
  fields.reserve(vs_reserve_for(count, remaining()));
  std::vector<std::string_view> names;
  std::unordered_set<std::string_view> seen;
  for (std::uint64_t i = 0; i < count; ++i) {
    VORTHAL_ASSIGN_OR_RETURN(const std::uint64_t size, read_size());
    VORTHAL_ASSIGN_OR_RETURN(const std::span<const std::uint8_t> bytes, take(size));
    if (!vs_is_utf8(bytes)) return codec_error(position_, "a name that is not UTF-8");
    const std::string_view name = vs_as_text(bytes);
    VORTHAL_ASSIGN_OR_RETURN(Scalar value, read_value(depth + 1));
    bool repeated = false;
    if (names.size() < PAIRWISE_LIMIT) {
      repeated = std::find(names.begin(), names.end(), name) != names.end();
      names.push_back(name);
      if (names.size() == PAIRWISE_LIMIT) seen.insert(names.begin(), names.end());
    } else {
      repeated = !seen.insert(name).second;
    }
    if (repeated) {
      std::string reason = "a struct naming ";
      reason += name;
      reason += " twice";
      return codec_error(position_, std::move(reason));
    }
    fields.emplace_back(SmallString(name), std::move(value));
  }
  if (fields.empty()) return empty_record();
  std::sort(fields.begin(), fields.end(), [](const RecordField& a, const RecordField& b) {
    return a.first.view() < b.first.view();
  });
  return Scalar::record(std::make_shared<const RecordFields>(std::move(fields)));
}

Result<Scalar> ValueStreamReader::read_mapping(std::uint32_t depth) {
  VORTHAL_ASSIGN_OR_RETURN(const std::uint64_t count, read_size());
  MappingEntries entries;
  entries.reserve(vs_reserve_for(count, remaining() / 2));
  for (std::uint64_t i = 0; i < count; ++i) {
    VORTHAL_ASSIGN_OR_RETURN(Scalar key, read_value(depth + 1));
    VORTHAL_ASSIGN_OR_RETURN(Scalar value, read_value(depth + 1));
    entries.emplace_back(std::move(key), std::move(value));
  }
  return Scalar::mapping_from_entries(std::move(entries));
}

Result<Scalar> ValueStreamReader::read_variant() {
  VORTHAL_ASSIGN_OR_RETURN(const StreamBlob metadata, read_blob());
  VORTHAL_ASSIGN_OR_RETURN(const StreamBlob value, read_blob());
  VORTHAL_ASSIGN_OR_RETURN(const VariantValue variant,
                           variant_value_new(metadata.bytes, value.bytes));
  return Scalar::variant(variant);
}

Result<Scalar> ValueStreamReader::read_geospatial(std::uint8_t type) {
  VORTHAL_ASSIGN_OR_RETURN(const StreamBlob wkb, read_blob());
  VORTHAL_TRY(read_wkb_value(wkb.bytes));
  SharedBytes shared = SharedBytes::copy_of(wkb.bytes);
  return type == DataTypeId::Geometry ? Scalar::geometry(std::move(shared))
                                      : Scalar::geography(std::move(shared));
}

Error ValueStreamReader::unassigned_type_error(std::uint8_t type) const {
  if (type >= 0xC0) return codec_error(position_, "byte " + vs_hex_byte(type) + " names no datatype");
  std::string reason = "byte " + vs_hex_byte(type) + " is a placeholder of the ";
  reason += vs_placeholder_family(type);
  reason += " family";
  return codec_error(position_, std::move(reason));
}

Result<Scalar> ValueStreamReader::read_value(std::uint32_t depth) {
  if (depth >= VALUE_STREAM_DEPTH_LIMIT) {
    return codec_error(position_, "a value nested deeper than the parse limit");
  }
  VORTHAL_ASSIGN_OR_RETURN(const std::uint8_t type, read_byte());
  if (!VS_ASSIGNED[type]) return unassigned_type_error(type);
  switch (static_cast<DataTypeId::Code>(type)) {
    case DataTypeId::Null:
      return Scalar::null();
    case DataTypeId::Boolean: {
      VORTHAL_ASSIGN_OR_RETURN(const std::uint8_t byte, read_byte());
      return Scalar::boolean(byte != 0);
    }
    case DataTypeId::Int8: {
      VORTHAL_ASSIGN_OR_RETURN(const auto bytes, read_array<1>());
      return Scalar::i8(static_cast<std::int8_t>(vs_signed(bytes)));
    }
    case DataTypeId::Int16: {
      VORTHAL_ASSIGN_OR_RETURN(const auto bytes, read_array<2>());
      return Scalar::i16(static_cast<std::int16_t>(vs_signed(bytes)));
    }
    case DataTypeId::Int32: {
      VORTHAL_ASSIGN_OR_RETURN(const auto bytes, read_array<4>());
      return Scalar::i32(static_cast<std::int32_t>(vs_signed(bytes)));
    }
    case DataTypeId::Int64: {
      VORTHAL_ASSIGN_OR_RETURN(const auto bytes, read_array<8>());
      return Scalar::i64(vs_signed(bytes));
    }
    case DataTypeId::Int128: {
      VORTHAL_ASSIGN_OR_RETURN(const auto bytes, read_array<16>());
      return Scalar::i128(static_cast<Int128>(vs_le128(bytes)));
    }
    case DataTypeId::UInt8: {
      VORTHAL_ASSIGN_OR_RETURN(const auto bytes, read_array<1>());
      return Scalar::u8(bytes[0]);
    }
    case DataTypeId::UInt16: {
      VORTHAL_ASSIGN_OR_RETURN(const auto bytes, read_array<2>());
      return Scalar::u16(static_cast<std::uint16_t>(vs_le64(bytes)));
    }
    case DataTypeId::UInt32: {
      VORTHAL_ASSIGN_OR_RETURN(const auto bytes, read_array<4>());
      return Scalar::u32(static_cast<std::uint32_t>(vs_le64(bytes)));
    }
    case DataTypeId::UInt64: {
      VORTHAL_ASSIGN_OR_RETURN(const auto bytes, read_array<8>());
      return Scalar::u64(vs_le64(bytes));
    }
    case DataTypeId::UInt128: {
      VORTHAL_ASSIGN_OR_RETURN(const auto bytes, read_array<16>());
      return Scalar::u128(vs_le128(bytes));
    }
    case DataTypeId::Float16: {
      VORTHAL_ASSIGN_OR_RETURN(const auto bytes, read_array<2>());
      auto bits = static_cast<std::uint16_t>(vs_le64(bytes));
      if ((bits & 0x7C00) == 0x7C00 && (bits & 0x03FF) != 0) bits = 0x7E00;
      return Scalar::f16_bits(bits);
    }
    case DataTypeId::Float32: {
      VORTHAL_ASSIGN_OR_RETURN(const auto bytes, read_array<4>());
      auto bits = static_cast<std::uint32_t>(vs_le64(bytes));
      if ((bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0) bits = 0x7FC00000u;
      return Scalar::f32(std::bit_cast<float>(bits));
    }
    case DataTypeId::Float64: {
      VORTHAL_ASSIGN_OR_RETURN(const auto bytes, read_array<8>());
      std::uint64_t bits = vs_le64(bytes);
      constexpr std::uint64_t EXPONENT = 0x7FF0000000000000ull;
      if ((bits & EXPONENT) == EXPONENT && (bits & ~(EXPONENT | (1ull << 63))) != 0) {
        bits = 0x7FF8000000000000ull;
      }
      return Scalar::f64(std::bit_cast<double>(bits));
    }
    case DataTypeId::Decimal32: {
      VORTHAL_ASSIGN_OR_RETURN(const std::uint8_t scale, read_byte());
      VORTHAL_ASSIGN_OR_RETURN(const auto bytes, read_array<4>());
      return Scalar::d32(static_cast<std::int32_t>(vs_signed(bytes)),
                         static_cast<std::int8_t>(scale));
    }
    case DataTypeId::Decimal64: {
      VORTHAL_ASSIGN_OR_RETURN(const std::uint8_t scale, read_byte());
      VORTHAL_ASSIGN_OR_RETURN(const auto bytes, read_array<8>());
      return Scalar::d64(vs_signed(bytes), static_cast<std::int8_t>(scale));
    }
    case DataTypeId::Decimal128: {
      VORTHAL_ASSIGN_OR_RETURN(const std::uint8_t scale, read_byte());
      VORTHAL_ASSIGN_OR_RETURN(const auto bytes, read_array<16>());
      return Scalar::d128(static_cast<Int128>(vs_le128(bytes)), static_cast<std::int8_t>(scale));
    }
    case DataTypeId::Decimal256: {
      VORTHAL_ASSIGN_OR_RETURN(const std::uint8_t scale, read_byte());
      VORTHAL_ASSIGN_OR_RETURN(const auto bytes, read_array<32>());
      Int256::Limbs limbs{};
      for (std::size_t i = 0; i < 32; ++i) limbs[i / 8] |= std::uint64_t{bytes[i]} << (8 * (i % 8));
      return Scalar::d256(Int256::from_limbs(limbs), static_cast<std::int8_t>(scale));
    }
    case DataTypeId::DateTime64:
    case DataTypeId::Date32:
    case DataTypeId::Date64:
    case DataTypeId::Time32:
    case DataTypeId::Time64:
    case DataTypeId::Duration32:
    case DataTypeId::Duration64:
      return read_temporal(type);
    case DataTypeId::Interval:
      return read_interval();
    case DataTypeId::Binary:
    case DataTypeId::LargeBinary:
    case DataTypeId::BinaryView:
    case DataTypeId::LargeBinaryView:
    case DataTypeId::FixedBinary:
    case DataTypeId::SizedBinary:
      return read_bytes_leaf(type);
    case DataTypeId::Utf8String:
    case DataTypeId::LargeUtf8String:
    case DataTypeId::Utf8StringView:
    case DataTypeId::LargeUtf8StringView:
    case DataTypeId::FixedUtf8String:
    case DataTypeId::SizedUtf8String:
    case DataTypeId::AsciiString:
    case DataTypeId::LargeAsciiString:
    case DataTypeId::AsciiStringView:
    case DataTypeId::LargeAsciiStringView:
    case DataTypeId::FixedAsciiString:
    case DataTypeId::SizedAsciiString:
    case DataTypeId::Cp1252String:
    case DataTypeId::LargeCp1252String:
    case DataTypeId::Cp1252StringView:
    case DataTypeId::LargeCp1252StringView:
    case DataTypeId::FixedCp1252String:
    case DataTypeId::SizedCp1252String:
      return read_string_leaf(type);
    case DataTypeId::Version:
    case DataTypeId::Url:
    case DataTypeId::Urn:
    case DataTypeId::Timezone:
    case DataTypeId::MimeType:
    case DataTypeId::MediaType:
    case DataTypeId::Country:
    case DataTypeId::Ccy:
    case DataTypeId::MicCode:
    case DataTypeId::CfiCode:
    case DataTypeId::Side:
    case DataTypeId::State:
    case DataTypeId::TimeInForce:
    case DataTypeId::IsinCode:
    case DataTypeId::CusipCode:
    case DataTypeId::SedolCode:
    case DataTypeId::BloombergCode:
    case DataTypeId::FIGICode:
    case DataTypeId::Unit:
      return read_typed_text(type);
    case DataTypeId::Uuid: {
      VORTHAL_ASSIGN_OR_RETURN(const auto bytes, read_array<16>());
      UInt128 bits = 0;
      for (const std::uint8_t byte : bytes) bits = (bits << 8) | byte;
      return Scalar::uuid(bits);
    }
    case DataTypeId::Serie:
      return read_sequence(depth);
    case DataTypeId::Struct:
      return read_record(depth);
    case DataTypeId::Map:
      return read_mapping(depth);
    case DataTypeId::Variant:
      return read_variant();
    case DataTypeId::Geometry:
    case DataTypeId::Geography:
      return read_geospatial(type);
    case DataTypeId::LargeSerie:
    case DataTypeId::SerieView:
    case DataTypeId::LargeSerieView:
    case DataTypeId::FixedSizeSerie:
    case DataTypeId::SortedMap:
    case DataTypeId::Union:
    case DataTypeId::Dictionary:
    case DataTypeId::RunEndEncoded:
      return no_own_value_error(position_, type);
  }
  panic("every assigned code has a value stream reading");
}

Result<Scalar> value_stream_version_check(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return Error::codec(VS_FORMAT, 0, std::string(VS_ENDS_EARLY));
  if (bytes[0] != VALUE_STREAM_VERSION) {
    return Error::codec(VS_FORMAT, 1,
                        "version " + std::to_string(bytes[0]) + " is not the " +
                            std::to_string(VALUE_STREAM_VERSION) + " this reads");
  }
  ValueStreamReader reader(bytes, 1);
  VORTHAL_ASSIGN_OR_RETURN(Scalar value, reader.read_value(0));
  if (reader.remaining() != 0) {
    return Error::codec(VS_FORMAT, reader.position(),
                        std::to_string(reader.remaining()) + " bytes left after the value");
  }
  return value;
}

}  // namespace vorthal
