// core/variant/variant.h: variant values (Parquet Variant binary encoding, version 1)
// and their metadata dictionary.
//
// A variant value is a pair of byte strings: the metadata, a dictionary of the
// object keys the value uses, and the value, whose objects name their fields
// by an index into that dictionary (the field id).
//
// Metadata layout (all integers unsigned, little-endian; w the offset width):
//   header           1 byte: bits 0-3 version (1); bit 4 sorted_strings (the
//                    keys are unique and ascending in byte order); bit 5 not
//                    interpreted; bits 6-7 w - 1
//   dictionary_size  w bytes: n, the number of keys
//   offsets          (n + 1) x w bytes: 0 first, never decreasing; key i is the
//                    key bytes from offset i up to offset i + 1
//   key bytes        offset n bytes of UTF-8, and nothing after them
//
// Every failure is a Codec error on "variant" at a byte position:
// "invalid variant data at byte {}: {}". Metadata comes from outside, so every
// size it announces is checked against the bytes present before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "core/result.h"
#include "core/string/small_bytes.h"

namespace vorthal {

class Scalar;

// VariantMetadata
//
// A parsed and validated metadata dictionary. It borrows the metadata bytes
// and is valid only as long as they are. Whatever parse() answers satisfies:
// every offset is at most the length of the key bytes, the offsets never
// decrease, and every offset falls on a UTF-8 character boundary.
class VariantMetadata {
 public:
  // parse
  //
  // Reads and validates the metadata bytes; never copies and allocates
  // nothing. Positions of errors count from the first metadata byte. The sorted
  // flag is enforced here (unique keys in ascending unsigned byte order) and
  // not kept; without it keys may repeat and stand in any order.
  static Result<VariantMetadata> parse(std::span<const std::uint8_t> bytes);

  // key
  //
  // The key of a field id. An id of dictionary_size() or more fails at the
  // given position (the caller's, e.g. the field id's place in the value
  // bytes) with "field id {} is past the {} keys the dictionary holds".
  Result<std::string_view> key(std::uint64_t field_id, std::uint64_t position) const;

  // The key bytes, concatenated (validated UTF-8).
  std::string_view keys() const noexcept { return keys_; }
  // The bytes of the offset table, offsets_length() of them.
  std::span<const std::uint8_t> offsets() const noexcept { return offsets_; }
  // (dictionary_size() + 1) x width().
  std::size_t offsets_length() const noexcept { return offsets_.size(); }
  // The offset width in bytes, 1 to 4.
  std::uint8_t width() const noexcept { return width_; }
  // The number of keys.
  std::uint64_t dictionary_size() const noexcept { return dictionary_size_; }

 private:
  VariantMetadata(std::string_view keys, std::span<const std::uint8_t> offsets,
                  std::uint8_t width, std::uint64_t dictionary_size) noexcept
      : keys_(keys), offsets_(offsets), width_(width), dictionary_size_(dictionary_size) {}

  std::uint64_t offset(std::uint64_t index) const noexcept;

  std::string_view keys_;
  std::span<const std::uint8_t> offsets_;
  std::uint8_t width_;
  std::uint64_t dictionary_size_;
};

class VariantValue;

// variant_value_new
//
// A variant value of metadata and value bytes. The metadata must parse as a
// dictionary (VariantMetadata::parse, whose error is the answer) and then the
// value must not be empty: "a value payload of no bytes" at byte 0. The value
// bytes are not decoded here.
//
// This form copies the borrowed bytes into new shared blocks (only once both
// checks pass).
Result<VariantValue> variant_value_new(std::span<const std::uint8_t> metadata,
                                       std::span<const std::uint8_t> value);
// This form keeps the given blocks, copying no bytes.
Result<VariantValue> variant_value_new(SharedBytes metadata, SharedBytes value);

// VariantValue
//
// One variant value: its metadata dictionary and its non-empty value bytes,
// two immutable blocks shared by reference count with every copy. Built only
// by variant_value_new, so the metadata of every VariantValue parses.
class VariantValue {
 public:
  // from_scalar
  //
  // The variant value of a scalar (core/variant/variant_encode.cc): a variant scalar's
  // own value, its two blocks shared; any other value encoded against the
  // sorted dictionary of every object key it holds at any depth. A value
  // without keys shares the one empty dictionary of the process (the bytes
  // 0x11 0x00 0x00). Fails with the encoder's Codec errors on "variant".
  static Result<VariantValue> from_scalar(const Scalar& value);

  // decode
  //
  // The scalar the value spells (core/variant/variant_decode.cc), every byte checked:
  // objects become structs, arrays runs of their elements. Fails with Codec
  // errors on "variant".
  Result<Scalar> decode() const;

  const SharedBytes& metadata() const noexcept { return metadata_; }
  const SharedBytes& value() const noexcept { return value_; }

 private:
  VariantValue(SharedBytes metadata, SharedBytes value) noexcept
      : metadata_(std::move(metadata)), value_(std::move(value)) {}

  friend Result<VariantValue> variant_value_new(std::span<const std::uint8_t> metadata,
                                                std::span<const std::uint8_t> value);
  friend Result<VariantValue> variant_value_new(SharedBytes metadata, SharedBytes value);

  SharedBytes metadata_;
  SharedBytes value_;
};

}  // namespace vorthal
