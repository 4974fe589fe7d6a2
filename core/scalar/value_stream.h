// core/scalar/value_stream.h: the value stream, the compact binary form of one
// scalar, with its writer and its reader.
//
// A value stream is a version byte (0) and one encoded value. An encoded
// value is a type byte, the DataTypeId code of the value, and the payload that
// code prescribes, nested values inside:
//
//   null 0x00                 nothing
//   boolean 0x09              one byte, 0 false (the reader takes any other
//                             byte as true)
//   integers 0x11-0x15,       1, 2, 4, 8 or 16 bytes, little-endian, two's
//            0x19-0x1D        complement for the signed kinds
//   floats 0x21-0x23          the IEEE bits in 2, 4 or 8 bytes
//   decimals 0x29-0x2C        scale (1 byte, signed), coefficient in 4, 8, 16
//                             or 32 bytes
//   datetime64 0x31           unit, zone, count (8 bytes)
//   date32 0x32, date64 0x33  count (4 or 8 bytes)
//   time32 0x34, time64 0x35  unit, zone, count (4 or 8 bytes)
//   duration32/64 0x36, 0x37  unit, count (4 or 8 bytes)
//   interval 0x38             layout, months (4), days (4), nanoseconds (8)
//   byte kinds 0x41-0x44      blob
//   fixed/sized_binary        width, blob
//   string kinds              blob of the UTF-8 text (width first on the
//                             fixed and sized leaves)
//   version ... mediatype,    blob of the value's text (a side's member name)
//   codes 0x63-0x68, 0x71-0x7D
//   uuid 0x81                 16 bytes, most significant first
//   every sequence 0x91       count, then each row as an encoded value
//   struct 0x96               count, then per field in name order: the name
//                             (size and UTF-8 bytes) and the value
//   map, sorted_map 0x97      count, then per entry the key and the value
//   variant 0x9C              blob of the metadata, blob of the value bytes
//   geometry, geography       blob of the WKB bytes
//
// A size, count or width is an unsigned LEB128 varint of at most ten bytes. A
// unit is one TimeUnit code; a zone is a size and the UTF-8 bytes of the zone's
// name ("NAIVE" without a zone). A blob is a compression byte, a size and that
// many bytes: compression 0 holds the content itself, compression 1 one
// Zstandard frame of it. Contents longer than 4096 bytes are compressed at
// level 6 and kept compressed only when that is shorter.
//
// The stream keeps rows, entries and fields but neither the list layout nor
// the sorted flag of a map: every sequence reads back as a "serie" over a
// schema-free run, every mapping as a "map".
//
// The reader takes bytes from outside. Every malformed input is an Error: a
// Codec error of format "value" at a byte position (counted from the version
// byte, which is byte 0) for a fault of the format, an InvalidRecord error at
// "$" for a value that means nothing, or the error of the constructor that
// refused a payload. Nothing is reserved for a count ahead of the bytes that
// hold it, and nesting stops at 64 levels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/datatype/datatype.h"
#include "core/error.h"
#include "core/result.h"
#include "core/scalar/scalar.h"
#include "core/temporal/temporal_unit.h"
#include "core/temporal/timezone.h"

namespace vorthal {

// The one version this writes and reads.
inline constexpr std::uint8_t VALUE_STREAM_VERSION = 0;
// A blob content longer than this is offered to Zstandard.
inline constexpr std::size_t STREAM_BLOB_COMPRESS_ABOVE = 4096;
inline constexpr int STREAM_BLOB_ZSTD_LEVEL = 6;
// The top value and 63 levels below it.
inline constexpr std::uint32_t VALUE_STREAM_DEPTH_LIMIT = 64;

// ---------------------------------------------------------------------------
// Writing

// write_value_stream
//
// Appends the encoded value (without the version byte) to the buffer. The
// tree is walked with an explicit stack, so however deeply a run, mapping or
// record nests, the call stack does not grow with it; the rows of a sequence
// over an Arrow column are read (Serie::rows) and written one by one. Never
// fails; a code without text is a broken invariant ("a code borrows its
// text").
void write_value_stream(const Scalar& value, std::vector<std::uint8_t>& out);

// into_value_bytes
//
// A new buffer holding the whole stream of the value: the version byte, then
// write_value_stream. What Scalar.into_value_bytes answers and pickling
// carries.
std::vector<std::uint8_t> into_value_bytes(const Scalar& value);

// write_stream_varint
//
// An unsigned LEB128 number: seven bits a byte, lowest group first, the high
// bit set on every byte but the last.
void write_stream_varint(std::uint64_t value, std::vector<std::uint8_t>& out);

// write_stream_blob
//
// A blob of the content: Zstandard at level 6 (compression byte 1) when the
// content is longer than 4096 bytes and the frame is shorter than it, the
// content as it is (compression byte 0) otherwise.
void write_stream_blob(std::span<const std::uint8_t> content, std::vector<std::uint8_t>& out);

// write_temporal_header
//
// The type byte, the unit byte and the zone's name (size and bytes) of a
// datetime64, time32 or time64.
void write_temporal_header(std::uint8_t type, TimeUnit unit, std::uint32_t zone,
                           std::vector<std::uint8_t>& out);

// ---------------------------------------------------------------------------
// Compressed blobs

// zstd_decompress_all
//
// The content of one whole Zstandard frame. Bytes that are no frame, a frame
// cut short, a corrupt frame and bytes after the frame fail with an Io error
// (InvalidData) naming the fault. The output grows with what the frame
// actually yields; a declared content size is only a hint.
Result<std::vector<std::uint8_t>> zstd_decompress_all(std::span<const std::uint8_t> frame);

// decompress_stream_blob
//
// The content of a compressed blob (compression byte 1): zstd_decompress_all
// of its bytes, whose Io error is the answer.
Result<std::vector<std::uint8_t>> decompress_stream_blob(std::span<const std::uint8_t> frame);

// ---------------------------------------------------------------------------
// Reading

// StreamBlob
//
// The content of a blob: borrowed from the stream when it was stored as it
// is, owned when it had to be decompressed. `bytes` is valid while the
// stream's bytes and this StreamBlob live (moving a StreamBlob keeps it
// valid).
struct StreamBlob {
  StreamBlob() = default;
  explicit StreamBlob(std::span<const std::uint8_t> borrowed) noexcept : bytes(borrowed) {}
  explicit StreamBlob(std::vector<std::uint8_t> content) noexcept
      : bytes(content), owned(std::move(content)) {}
  StreamBlob(StreamBlob&&) noexcept = default;
  StreamBlob& operator=(StreamBlob&&) noexcept = default;
  StreamBlob(const StreamBlob&) = delete;
  StreamBlob& operator=(const StreamBlob&) = delete;

  std::span<const std::uint8_t> bytes;
  std::vector<std::uint8_t> owned;

  std::string_view text() const {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  }
};

// ValueStreamReader
//
// The cursor of one read: the stream's bytes (borrowed for the length of the
// read) and the position of the next unread byte, which only moves forward.
class ValueStreamReader {
 public:
  ValueStreamReader(std::span<const std::uint8_t> bytes, std::uint64_t position) noexcept
      : bytes_(bytes), position_(position) {}

  std::uint64_t position() const noexcept { return position_; }
  std::uint64_t length() const noexcept { return bytes_.size(); }
  std::uint64_t remaining() const noexcept { return bytes_.size() - position_; }

  // read_value
  //
  // One encoded value at the position, nested values read at depth + 1; the
  // position ends just past it. At depth 64 or more: Codec "a value nested
  // deeper than the parse limit" at the position of the type byte. Type
  // bytes of the list and map layouts other than serie and map, of union,
  // dictionary and run_end_encoded: "{name} holds no value of its own" after
  // the type byte; other unassigned bytes below 0xC0: "byte 0x.. is a
  // placeholder of the {family} family"; bytes from 0xC0: "byte 0x.. names no
  // datatype". Temporal and interval payloads that no value has are
  // InvalidRecord at "$".
  Result<Scalar> read_value(std::uint32_t depth);

  // read_byte
  //
  // One byte; at the end, Codec "the stream ends before its value does" at
  // the position.
  Result<std::uint8_t> read_byte();

  // read_size
  //
  // A varint of one to ten bytes; the tenth byte gives only bit 63. Fails
  // with "the stream ends before its value does" at the end of the stream, or
  // "a size of more than ten bytes" after a tenth byte whose high bit is set.
  Result<std::uint64_t> read_size();

  // take, read_bytes
  //
  // The next n bytes, borrowed, the position moved past them. When the
  // position plus n overflows or passes the end: Codec "{n} bytes announced,
  // fewer held" at the position, which does not move.
  Result<std::span<const std::uint8_t>> take(std::uint64_t n);
  Result<std::span<const std::uint8_t>> read_bytes(std::uint64_t n) { return take(n); }

  // read_array
  //
  // The next N bytes (N is 1, 2, 4, 8, 16 or 32) copied out, or take's error.
  template <std::size_t N>
  Result<std::array<std::uint8_t, N>> read_array();

  // read_blob
  //
  // A blob's content. A compression byte other than 0 and 1 fails with
  // "compression {} is not one this reads" after the blob's bytes; a frame
  // that does not decompress is decompress_stream_blob's Io error.
  Result<StreamBlob> read_blob();

  // read_text
  //
  // read_blob, whose content must be UTF-8: "text that is not UTF-8" after
  // the blob otherwise.
  Result<StreamBlob> read_text();

  // read_unit
  //
  // One unit byte; above 7 fails with "unit {} is not one a clock states"
  // after it.
  Result<TimeUnit> read_unit();

  // read_zone
  //
  // A size and that many bytes, UTF-8 ("a zone that is not UTF-8" after them
  // otherwise), read by Timezone::from_str, whose error is the answer.
  Result<Timezone> read_zone();

 private:
  Error codec_error(std::uint64_t position, std::string reason) const;

  Result<std::uint32_t> read_width();
  Result<Scalar> read_temporal(std::uint8_t type);
  Result<Scalar> read_interval();
  Result<Scalar> read_string_leaf(std::uint8_t type);
  Result<Scalar> read_bytes_leaf(std::uint8_t type);
  Result<Scalar> read_typed_text(std::uint8_t type);
  Result<Scalar> read_sequence(std::uint32_t depth);
  Result<Scalar> read_record(std::uint32_t depth);
  Result<Scalar> read_mapping(std::uint32_t depth);
  Result<Scalar> read_variant();
  Result<Scalar> read_geospatial(std::uint8_t type);
  Error unassigned_type_error(std::uint8_t type) const;

  std::span<const std::uint8_t> bytes_;
  std::uint64_t position_;
};

extern template Result<std::array<std::uint8_t, 1>> ValueStreamReader::read_array<1>();
extern template Result<std::array<std::uint8_t, 2>> ValueStreamReader::read_array<2>();
extern template Result<std::array<std::uint8_t, 4>> ValueStreamReader::read_array<4>();
extern template Result<std::array<std::uint8_t, 8>> ValueStreamReader::read_array<8>();
extern template Result<std::array<std::uint8_t, 16>> ValueStreamReader::read_array<16>();
extern template Result<std::array<std::uint8_t, 32>> ValueStreamReader::read_array<32>();

// value_stream_version_check
//
// The one value a whole stream holds. An empty stream fails with Codec "the
// stream ends before its value does" at byte 0; a first byte other than 0
// with "version {} is not the 0 this reads" at byte 1; then one value is read
// from byte 1 (its error passed on), and bytes after it fail with "{} bytes
// left after the value" where the value ended. The body of
// Scalar.from_value_bytes and of unpickling.
Result<Scalar> value_stream_version_check(std::span<const std::uint8_t> bytes);

// string_leaf_from_stream
//
// The string value of leaf `code` (0 to 17, utf8 to sized_cp1252, the order
// of the string kinds) holding the text, after the leaf's checks: a fixed or
// sized leaf needs a width of at least one byte (InvalidDataType "string");
// a fixed leaf drops trailing NUL bytes; a US-ASCII leaf refuses a NUL and a
// byte above 0x7F; a bounded leaf refuses a text longer than its width
// (InvalidRecord at "$"). Another code is a broken invariant.
Result<Scalar> string_leaf_from_stream(std::uint8_t code, std::uint32_t width, SmallString text);

// bytes_leaf_from_stream
//
// The byte value of layout `code` (0 to 5, binary to sized_binary) holding
// the bytes, after fixed_width_slice's checks of the width. Another code is a
// broken invariant.
Result<Scalar> bytes_leaf_from_stream(std::uint8_t code, std::uint32_t width, SmallBytes bytes);

// value_field_datatype
//
// The parameter-free datatype of a type code: the datatype of the nullable
// field "value" that the code's slot of the value fields table holds, built
// once on first use from the code's name read as a datatype expression. None
// (nullptr) for codes whose datatypes take parameters, for names that do not
// read back as the same code, and for every code above 178.
const DataType* value_field_datatype(std::uint8_t code);

// canonical_stream_value
//
// The canonical form of a value read from a stream under the datatype: an
// empty text under a datatype that does not accept an empty text as a value
// (DataType::accepts_empty_text) counts as null; then
// DataType::canonical_value, whose InvalidRecord error is the answer.
Result<Scalar> canonical_stream_value(const DataType& type, Scalar value);

// no_own_value_error
//
// Codec "value" at the position: the code's name followed by " holds no
// value of its own". The code must be an assigned identifier (a broken
// invariant otherwise).
Error no_own_value_error(std::uint64_t position, std::uint8_t code);

}  // namespace vorthal
