// core/variant/variant_decode.cc: decoding the value half of a variant value into a
// scalar tree, every byte checked.
//
// A value begins with one header byte: bits 0-1 the basic type (0 primitive,
// 1 short string, 2 object, 3 array), bits 2-7 the value header (the
// primitive type id, the short string's length, or the container's widths and
// is_large flag). Containers hold a count, for objects a field-id table, an
// offset table of count + 1 entries and a values area; each child's segment
// runs from its offset to the next larger offset (or the end of the area), so
// children may lie in any physical order, but their segments must tile the
// area exactly.
//
// Errors are Codec errors on "variant"; metadata errors keep their positions
// in the metadata, every other position counts from the first value byte.
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/charset/decode.h"
#include "core/error.h"
#include "core/panic.h"
#include "core/quoted.h"
#include "core/scalar/record_value.h"
#include "core/scalar/scalar.h"
#include "core/variant/variant.h"

namespace vorthal {

namespace {

constexpr std::uint32_t VDEC_DEPTH_LIMIT = 64;
constexpr unsigned VDEC_MAX_SCALE = 38;

Error vdec_error(std::uint64_t position, std::string reason) {
  return Error::codec("variant", position, std::move(reason));
}

std::uint64_t vdec_read_le(std::span<const std::uint8_t> bytes) noexcept {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) value |= std::uint64_t{bytes[i]} << (8 * i);
  return value;
}

// The read state: the bytes of one value (the whole value at the top level,
// a child's segment below it), the dictionary and the position.
struct VdecCursor {
  std::span<const std::uint8_t> bytes;
  const VariantMetadata& metadata;
  std::uint64_t position = 0;

  std::uint64_t remaining() const noexcept { return bytes.size() - position; }

  Result<std::span<const std::uint8_t>> take(std::uint64_t n) {
    if (n > remaining()) {
      return vdec_error(position, std::to_string(n) + " bytes announced, fewer held");
    }
    const auto taken = bytes.subspan(position, n);
    position += n;
    return taken;
  }

  Result<std::uint64_t> take_le(unsigned width) {
    VORTHAL_ASSIGN_OR_RETURN(auto taken, take(width));
    return vdec_read_le(taken);
  }

  Result<std::uint8_t> read_scale() {
    if (remaining() == 0) return vdec_error(position, "the payload ends before its value does");
    const std::uint8_t scale = bytes[position++];
    if (scale > VDEC_MAX_SCALE) {
      return vdec_error(position, "a scale of " + std::to_string(scale) + ", past the " +
                                      std::to_string(VDEC_MAX_SCALE) + " a variant holds");
    }
    return scale;
  }
};

// The validated offset table of one container.
class VdecOffsets {
 public:
  // Reads the table of `count` children at the cursor and leaves the cursor
  // at the start of the values area.
  static Result<VdecOffsets> read(VdecCursor& cursor, std::uint64_t count, unsigned width) {
    const std::uint64_t table_at = cursor.position;
    std::uint64_t table_length = 0;
    if (count == std::numeric_limits<std::uint64_t>::max() ||
        __builtin_mul_overflow(count + 1, std::uint64_t{width}, &table_length)) {
      return vdec_error(table_at, "a value-offset table that is too large");
    }
    VORTHAL_ASSIGN_OR_RETURN(auto table, cursor.take(table_length));
    VdecOffsets offsets(table, width, count);
    offsets.values_at_ = cursor.position;
    offsets.values_size_ = offsets.entry(count);
    if (offsets.values_size_ > cursor.remaining()) {
      return vdec_error(cursor.position, std::to_string(offsets.values_size_) +
                                             " value bytes announced, " +
                                             std::to_string(cursor.remaining()) + " held");
    }
    if (count == 0) {
      if (offsets.values_size_ != 0) {
        return vdec_error(table_at, "an empty container whose final offset is not zero");
      }
      return offsets;
    }
    bool ascending = true;
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t start = offsets.entry(i);
      if (start >= offsets.values_size_) {
        return vdec_error(table_at + i * width, "a child offset at or past the end of the values");
      }
      if (i > 0 && start <= offsets.entry(i - 1)) ascending = false;
    }
    if (ascending) {
      if (offsets.entry(0) != 0) {
        return vdec_error(table_at, "the value bytes start before the first offset");
      }
      return offsets;
    }
    std::vector<std::uint64_t> sorted(count);
    for (std::uint64_t i = 0; i < count; ++i) sorted[i] = offsets.entry(i);
    std::sort(sorted.begin(), sorted.end());
    if (sorted[0] != 0) return vdec_error(table_at, "the value bytes start before the first offset");
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
      return vdec_error(table_at, "two children have the same physical offset");
    }
    offsets.sorted_ = std::move(sorted);
    return offsets;
  }

  // The segment of a child as positions in the cursor's bytes.
  std::pair<std::uint64_t, std::uint64_t> segment(std::uint64_t index) const {
    VORTHAL_CHECK(index < count_, "a validated segment table holds every offset");
    const std::uint64_t start = entry(index);
    std::uint64_t end = 0;
    if (sorted_.empty()) {
      end = entry(index + 1);
    } else {
      const auto found = std::lower_bound(sorted_.begin(), sorted_.end(), start);
      VORTHAL_CHECK(found != sorted_.end() && *found == start,
                    "every validated logical start is in physical order");
      end = found + 1 == sorted_.end() ? values_size_ : *(found + 1);
    }
    return {values_at_ + start, values_at_ + end};
  }

  std::uint64_t values_end() const noexcept { return values_at_ + values_size_; }

 private:
  VdecOffsets(std::span<const std::uint8_t> table, unsigned width, std::uint64_t count)
      : table_(table), width_(width), count_(count) {}

  std::uint64_t entry(std::uint64_t index) const {
    return vdec_read_le(table_.subspan(index * width_, width_));
  }

  std::span<const std::uint8_t> table_;
  unsigned width_;
  std::uint64_t count_;
  std::uint64_t values_at_ = 0;
  std::uint64_t values_size_ = 0;
  std::vector<std::uint64_t> sorted_;  // empty when the offsets ascend
};

Result<Scalar> vdec_decode_at(VdecCursor& cursor, std::uint32_t depth);

std::string vdec_key_label(std::string_view key) {
  std::string label = "object field ";
  write_quoted(label, key);
  return label;
}

std::string vdec_child_label(std::optional<std::string_view> key, std::uint64_t index) {
  if (key) return vdec_key_label(*key);
  return "array entry " + std::to_string(index);
}

// Decodes the child whose segment runs from start to end of the cursor's
// bytes; its errors are re-rooted at the segment and named after the child.
Result<Scalar> vdec_decode_child(VdecCursor& cursor, std::uint64_t start, std::uint64_t end,
                                 std::uint32_t depth, std::uint64_t index,
                                 std::optional<std::string_view> key) {
  if (end < start || end > cursor.bytes.size()) {
    return vdec_error(start, "a child segment outside the value payload");
  }
  VdecCursor child{cursor.bytes.subspan(start, end - start), cursor.metadata};
  Result<Scalar> decoded = vdec_decode_at(child, depth);
  if (!decoded.ok()) {
    const auto* codec = decoded.error().fields_if<ErrorKind::Codec>();
    if (codec == nullptr) return decoded;
    std::string reason = vdec_child_label(key, index);
    reason += ": ";
    reason += codec->reason;
    return Error::codec(codec->format, start + codec->position, std::move(reason));
  }
  if (child.position < end - start) {
    return vdec_error(start + child.position,
                      vdec_child_label(key, index) + " does not fill its declared physical segment");
  }
  cursor.position = end;
  return decoded;
}

Result<void> vdec_check_digits(Int128 coefficient, std::uint32_t max_digits,
                               std::string_view width_name, std::uint64_t position) {
  if (coefficient == 0) return {};
  UInt128 magnitude = coefficient < 0 ? static_cast<UInt128>(0) - static_cast<UInt128>(coefficient)
                                      : static_cast<UInt128>(coefficient);
  std::uint32_t digits = 0;
  while (magnitude != 0) {
    magnitude /= 10;
    ++digits;
  }
  if (digits <= max_digits) return {};
  std::string reason(width_name);
  reason += " holds at most " + std::to_string(max_digits) + " digits; its coefficient has " +
            std::to_string(digits);
  return vdec_error(position, std::move(reason));
}

Result<Scalar> vdec_text(VdecCursor& cursor, std::uint64_t length) {
  VORTHAL_ASSIGN_OR_RETURN(auto bytes, cursor.take(length));
  if (utf8_valid_prefix_length(bytes) != bytes.size()) {
    return vdec_error(cursor.position, "text that is not UTF-8");
  }
  return Scalar::string(
      SmallString(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

template <class Signed>
Signed vdec_signed(std::uint64_t bits) {
  return static_cast<Signed>(bits);
}

Result<Scalar> vdec_primitive(VdecCursor& cursor, unsigned id) {
  switch (id) {
    case 0: return Scalar::null();
    case 1: return Scalar::boolean(true);
    case 2: return Scalar::boolean(false);
    case 3: {
      VORTHAL_ASSIGN_OR_RETURN(std::uint64_t bits, cursor.take_le(1));
      return Scalar::i8(vdec_signed<std::int8_t>(bits));
    }
    case 4: {
      VORTHAL_ASSIGN_OR_RETURN(std::uint64_t bits, cursor.take_le(2));
      return Scalar::i16(vdec_signed<std::int16_t>(bits));
    }
    case 5: {
      VORTHAL_ASSIGN_OR_RETURN(std::uint64_t bits, cursor.take_le(4));
      return Scalar::i32(vdec_signed<std::int32_t>(bits));
    }
    case 6: {
      VORTHAL_ASSIGN_OR_RETURN(std::uint64_t bits, cursor.take_le(8));
      return Scalar::i64(vdec_signed<std::int64_t>(bits));
    }
    case 7: {
      VORTHAL_ASSIGN_OR_RETURN(std::uint64_t bits, cursor.take_le(8));
      double value = std::bit_cast<double>(bits);
      if (value != value) value = std::bit_cast<double>(std::uint64_t{0x7FF8000000000000});
      return Scalar::f64(value);
    }
    case 8:
    case 9:
    case 10: {
      VORTHAL_ASSIGN_OR_RETURN(std::uint8_t scale, cursor.read_scale());
      const unsigned width = id == 8 ? 4 : id == 9 ? 8 : 16;
      VORTHAL_ASSIGN_OR_RETURN(auto bytes, cursor.take(width));
      UInt128 bits = 0;
      for (unsigned i = 0; i < width; ++i) bits |= static_cast<UInt128>(bytes[i]) << (8 * i);
      if (width < 16 && (bits >> (8 * width - 1)) != 0) {
        bits |= ~static_cast<UInt128>(0) << (8 * width);  // sign extension
      }
      const auto coefficient = static_cast<Int128>(bits);
      const auto signed_scale = static_cast<std::int8_t>(scale);
      if (id == 8) {
        VORTHAL_TRY(vdec_check_digits(coefficient, 9, "decimal4", cursor.position));
        return Scalar::d32(static_cast<std::int32_t>(coefficient), signed_scale);
      }
      if (id == 9) {
        VORTHAL_TRY(vdec_check_digits(coefficient, 18, "decimal8", cursor.position));
        return Scalar::d64(static_cast<std::int64_t>(coefficient), signed_scale);
      }
      VORTHAL_TRY(vdec_check_digits(coefficient, 38, "decimal16", cursor.position));
      return Scalar::d128(coefficient, signed_scale);
    }
    case 11: {
      VORTHAL_ASSIGN_OR_RETURN(std::uint64_t bits, cursor.take_le(4));
      return Scalar::temporal(ScalarTag::Date32, vdec_signed<std::int32_t>(bits), TimeUnit::Day,
                              ZONE_NAIVE);
    }
    case 12:
    case 13:
    case 18:
    case 19: {
      VORTHAL_ASSIGN_OR_RETURN(std::uint64_t bits, cursor.take_le(8));
      const TimeUnit unit = id <= 13 ? TimeUnit::Microsecond : TimeUnit::Nanosecond;
      const std::uint32_t zone = id == 12 || id == 18 ? ZONE_UTC : ZONE_NAIVE;
      return Scalar::temporal(ScalarTag::DateTime64, vdec_signed<std::int64_t>(bits), unit, zone);
    }
    case 14: {
      VORTHAL_ASSIGN_OR_RETURN(std::uint64_t bits, cursor.take_le(4));
      float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
      if (value != value) value = std::bit_cast<float>(std::uint32_t{0x7FC00000});
      return Scalar::f32(value);
    }
    case 15: {
      VORTHAL_ASSIGN_OR_RETURN(std::uint64_t length, cursor.take_le(4));
      VORTHAL_ASSIGN_OR_RETURN(auto bytes, cursor.take(length));
      return Scalar::byte_string(ScalarTag::Bytes, SmallBytes::copy_of(bytes));
    }
    case 16: {
      VORTHAL_ASSIGN_OR_RETURN(std::uint64_t length, cursor.take_le(4));
      return vdec_text(cursor, length);
    }
    case 17: {
      VORTHAL_ASSIGN_OR_RETURN(std::uint64_t bits, cursor.take_le(8));
      return Scalar::temporal(ScalarTag::Time64, vdec_signed<std::int64_t>(bits),
                              TimeUnit::Microsecond, ZONE_NAIVE);
    }
    case 20: {
      VORTHAL_ASSIGN_OR_RETURN(auto bytes, cursor.take(16));
      UInt128 value = 0;
      for (const std::uint8_t byte : bytes) value = (value << 8) | byte;
      return Scalar::uuid(value);
    }
    default:
      break;
  }
  return vdec_error(cursor.position,
                    "primitive type " + std::to_string(id) + " is not one version 1 names");
}

Result<Scalar> vdec_object(VdecCursor& cursor, unsigned value_header, std::uint32_t depth) {
  const unsigned offset_width = (value_header & 3) + 1;
  const unsigned id_width = ((value_header >> 2) & 3) + 1;
  const bool is_large = (value_header & 16) != 0;
  VORTHAL_ASSIGN_OR_RETURN(std::uint64_t count, cursor.take_le(is_large ? 4 : 1));
  const std::uint64_t ids_at = cursor.position;
  std::uint64_t ids_length = 0;
  if (__builtin_mul_overflow(count, std::uint64_t{id_width}, &ids_length)) {
    return vdec_error(ids_at, "an object field-id table that is too large");
  }
  VORTHAL_ASSIGN_OR_RETURN(auto ids, cursor.take(ids_length));
  const auto key_of = [&](std::uint64_t i) {
    return cursor.metadata.key(vdec_read_le(ids.subspan(i * id_width, id_width)),
                               ids_at + i * id_width);
  };
  std::string_view before;
  for (std::uint64_t i = 0; i < count; ++i) {
    VORTHAL_ASSIGN_OR_RETURN(std::string_view key, key_of(i));
    if (i > 0 && !(before < key)) {
      std::string reason = "object fields are not in unsigned UTF-8 name order at ";
      write_quoted(reason, key);
      return vdec_error(ids_at + i * id_width, std::move(reason));
    }
    before = key;
  }
  VORTHAL_ASSIGN_OR_RETURN(VdecOffsets offsets, VdecOffsets::read(cursor, count, offset_width));
  if (count == 0) return empty_record();
  RecordFields fields;
  fields.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    VORTHAL_ASSIGN_OR_RETURN(std::string_view key, key_of(i));
    const auto [start, end] = offsets.segment(i);
    VORTHAL_ASSIGN_OR_RETURN(Scalar child,
                             vdec_decode_child(cursor, start, end, depth + 1, i, key));
    fields.emplace_back(SmallString(key), std::move(child));
  }
  cursor.position = offsets.values_end();
  return Scalar::record(std::make_shared<const RecordFields>(std::move(fields)));
}

Result<Scalar> vdec_array(VdecCursor& cursor, unsigned value_header, std::uint32_t depth) {
  const unsigned offset_width = (value_header & 3) + 1;
  const bool is_large = (value_header & 4) != 0;
  VORTHAL_ASSIGN_OR_RETURN(std::uint64_t count, cursor.take_le(is_large ? 4 : 1));
  VORTHAL_ASSIGN_OR_RETURN(VdecOffsets offsets, VdecOffsets::read(cursor, count, offset_width));
  if (count == 0) return Scalar::sequence(ScalarTag::Serie, Serie());
  std::vector<Scalar> elements;
  elements.reserve(count);
  for (std::uint64_t j = 0; j < count; ++j) {
    const auto [start, end] = offsets.segment(j);
    VORTHAL_ASSIGN_OR_RETURN(Scalar child,
                             vdec_decode_child(cursor, start, end, depth + 1, j, std::nullopt));
    elements.push_back(std::move(child));
  }
  cursor.position = offsets.values_end();
  return Scalar::sequence_from_rows(std::move(elements));
}

Result<Scalar> vdec_decode_at(VdecCursor& cursor, std::uint32_t depth) {
  if (depth >= VDEC_DEPTH_LIMIT) {
    return vdec_error(cursor.position, "a value nested deeper than the parse limit");
  }
  if (cursor.remaining() == 0) {
    return vdec_error(cursor.position, "the payload ends before its value does");
  }
  const std::uint8_t header = cursor.bytes[cursor.position++];
  const unsigned value_header = header >> 2;
  switch (header & 3) {
    case 0: return vdec_primitive(cursor, value_header);
    case 1: return vdec_text(cursor, value_header);
    case 2: return vdec_object(cursor, value_header, depth);
    default: return vdec_array(cursor, value_header, depth);
  }
}

}  // namespace

Result<Scalar> VariantValue::decode() const {
  VORTHAL_ASSIGN_OR_RETURN(VariantMetadata metadata, VariantMetadata::parse(metadata_.as_bytes()));
  VdecCursor cursor{value_.as_bytes(), metadata};
  VORTHAL_ASSIGN_OR_RETURN(Scalar decoded, vdec_decode_at(cursor, 0));
  if (cursor.remaining() != 0) {
    return vdec_error(cursor.position,
                      std::to_string(cursor.remaining()) + " bytes left after the value");
  }
  return decoded;
}

}  // namespace vorthal
