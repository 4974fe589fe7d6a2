// core/variant/variant.cc: the variant metadata dictionary and the variant value
// constructor.
#include "core/variant/variant.h"

#include <string>
#include <utility>

#include "core/charset/decode.h"
#include "core/error.h"
#include "core/panic.h"

namespace vorthal {

namespace {

Error variant_error(std::uint64_t position, ErrorText reason) {
  return Error::codec("variant", position, std::move(reason));
}

// An unsigned little-endian integer of width bytes (1 to 4).
std::uint64_t read_le(const std::uint8_t* bytes, unsigned width) noexcept {
  std::uint64_t value = 0;
  for (unsigned i = 0; i < width; ++i) value |= std::uint64_t{bytes[i]} << (8 * i);
  return value;
}

bool is_continuation(std::uint8_t byte) noexcept { return (byte & 0xC0) == 0x80; }

}  // namespace

std::uint64_t VariantMetadata::offset(std::uint64_t index) const noexcept {
  return read_le(offsets_.data() + index * width_, width_);
}

Result<VariantMetadata> VariantMetadata::parse(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return variant_error(0, "metadata of no bytes");
  const std::uint8_t header = bytes[0];
  const unsigned version = header & 0x0F;
  if (version != 1) {
    return variant_error(0, "version " + std::to_string(version) + " is not the 1 this reads");
  }
  const bool sorted = (header & 0x10) != 0;
  const unsigned width = (header >> 6) + 1;
  const std::uint64_t size = bytes.size();
  if (size < 1 + width) return variant_error(1, "a dictionary size the metadata ends before");
  const std::uint64_t count = read_le(bytes.data() + 1, width);

  // The offset table: count + 1 offsets from byte 1 + width up to E.
  const std::uint64_t table_start = 1 + width;
  std::uint64_t table_length = 0;
  std::uint64_t table_end = 0;
  if (__builtin_mul_overflow(count + 1, std::uint64_t{width}, &table_length) ||
      __builtin_add_overflow(table_start, table_length, &table_end)) {
    return variant_error(table_start, "a dictionary whose offset table is too large");
  }
  if (size < table_end) {
    return variant_error(table_start,
                         std::to_string(count + 1) + " dictionary offsets are not held");
  }
  const std::uint8_t* table = bytes.data() + table_start;
  if (read_le(table, width) != 0) {
    return variant_error(table_start, "the first dictionary offset is not zero");
  }
  std::uint64_t previous = 0;
  for (std::uint64_t i = 1; i <= count; ++i) {
    const std::uint64_t current = read_le(table + i * width, width);
    if (current < previous) {
      return variant_error(table_start + i * width, "a dictionary offset before the one before it");
    }
    previous = current;
  }

  // The key bytes: everything after the table, exactly as many as the last
  // offset announces.
  const std::span<const std::uint8_t> key_bytes = bytes.subspan(table_end);
  const std::uint64_t key_length = key_bytes.size();
  if (previous != key_length) {
    return variant_error(table_end, std::to_string(previous) + " key bytes announced, " +
                                        std::to_string(key_length) + " held exactly");
  }
  const std::size_t valid = utf8_valid_prefix_length(key_bytes);
  if (valid != key_length) {
    return variant_error(table_end + valid, "dictionary key bytes are not UTF-8");
  }
  const std::string_view keys(reinterpret_cast<const char*>(key_bytes.data()), key_bytes.size());

  // Offsets now lie in [0, key_length] and never decrease.
  std::string_view before;
  for (std::uint64_t j = 0; j < count; ++j) {
    const std::uint64_t start = read_le(table + j * width, width);
    const std::uint64_t end = read_le(table + (j + 1) * width, width);
    if (start != key_length &&
        ((start != 0 && is_continuation(key_bytes[start])) ||
         (end != key_length && is_continuation(key_bytes[end])))) {
      return variant_error(table_end + start,
                           "dictionary key " + std::to_string(j) + " offsets split UTF-8 text");
    }
    const std::string_view key = keys.substr(start, end - start);
    // string_view compares as unsigned bytes, the shorter of a common prefix
    // first.
    if (sorted && j >= 1 && !(before < key)) {
      return variant_error(table_end + start,
                           before == key
                               ? "a dictionary claiming sorted strings has keys that are not unique"
                               : "a dictionary claiming sorted strings has keys out of sorted order");
    }
    before = key;
  }
  return VariantMetadata(keys, bytes.subspan(table_start, table_length),
                         static_cast<std::uint8_t>(width), count);
}

Result<std::string_view> VariantMetadata::key(std::uint64_t field_id,
                                              std::uint64_t position) const {
  if (field_id >= dictionary_size_) {
    return variant_error(position, "field id " + std::to_string(field_id) + " is past the " +
                                       std::to_string(dictionary_size_) +
                                       " keys the dictionary holds");
  }
  const std::uint64_t start = offset(field_id);
  const std::uint64_t end = offset(field_id + 1);
  const std::size_t length = keys_.size();
  VORTHAL_CHECK(start <= end && end <= length, "a validated dictionary holds every offset");
  const auto on_boundary = [&](std::uint64_t at) {
    return at == length || !is_continuation(static_cast<std::uint8_t>(keys_[at]));
  };
  VORTHAL_CHECK(on_boundary(start) && on_boundary(end),
                "every dictionary offset was validated on a UTF-8 boundary");
  return keys_.substr(start, end - start);
}

namespace {

Result<void> check_variant_parts(std::span<const std::uint8_t> metadata,
                                 std::span<const std::uint8_t> value) {
  VORTHAL_TRY(VariantMetadata::parse(metadata));
  if (value.empty()) return variant_error(0, "a value payload of no bytes");
  return {};
}

}  // namespace

Result<VariantValue> variant_value_new(std::span<const std::uint8_t> metadata,
                                       std::span<const std::uint8_t> value) {
  // Checked on the borrowed bytes, so a refused pair copies nothing.
  VORTHAL_TRY(check_variant_parts(metadata, value));
  return VariantValue(SharedBytes::copy_of(metadata), SharedBytes::copy_of(value));
}

Result<VariantValue> variant_value_new(SharedBytes metadata, SharedBytes value) {
  VORTHAL_TRY(check_variant_parts(metadata.as_bytes(), value.as_bytes()));
  return VariantValue(std::move(metadata), std::move(value));
}

}  // namespace vorthal
