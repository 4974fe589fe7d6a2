// core/scalar/value_stream.cc: the value stream writer and the Zstandard
// blobs (the reader is core/scalar/value_stream_reader.cc).
#include "core/scalar/value_stream.h"

#include <zstd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string>

#include "core/decimal/int256.h"
#include "core/mime_type/media_type.h"
#include "core/mime_type/mime_type.h"
#include "core/panic.h"
#include "core/uri/url.h"
#include "core/uri/urn.h"
#include "core/variant/variant.h"
#include "core/version/version_value.h"

namespace vorthal {

namespace {

// The type bytes that differ from the kind's own identifier: every sequence
// layout travels as serie, both mappings as map.
constexpr std::uint8_t VS_SEQUENCE_TYPE = DataTypeId::Serie;
constexpr std::uint8_t VS_MAPPING_TYPE = DataTypeId::Map;
constexpr std::uint8_t VS_RECORD_TYPE = DataTypeId::Struct;

// The low `width` bytes of a two's-complement number, least significant
// first.
void vs_write_le(UInt128 bits, std::size_t width, std::vector<std::uint8_t>& out) {
  for (std::size_t i = 0; i < width; ++i) {
    out.push_back(static_cast<std::uint8_t>(bits));
    bits >>= 8;
  }
}

void vs_write_le64(std::uint64_t bits, std::size_t width, std::vector<std::uint8_t>& out) {
  for (std::size_t i = 0; i < width; ++i) {
    out.push_back(static_cast<std::uint8_t>(bits));
    bits >>= 8;
  }
}

UInt128 vs_integer_bits(const Scalar& value) {
  const UInt128 magnitude = value.integer_magnitude();
  return value.integer_is_negative() ? UInt128{0} - magnitude : magnitude;
}

void vs_write_text_blob(std::string_view text, std::vector<std::uint8_t>& out) {
  write_stream_blob({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, out);
}

struct VsCompressorFree {
  void operator()(ZSTD_CCtx* context) const noexcept { ZSTD_freeCCtx(context); }
};
struct VsDecompressorFree {
  void operator()(ZSTD_DCtx* context) const noexcept { ZSTD_freeDCtx(context); }
};

// One compression and one decompression context per thread, reused.
ZSTD_CCtx* vs_compressor() {
  thread_local std::unique_ptr<ZSTD_CCtx, VsCompressorFree> context(ZSTD_createCCtx());
  VORTHAL_CHECK(context != nullptr, "a Zstandard compression context could be allocated");
  return context.get();
}

ZSTD_DCtx* vs_decompressor() {
  thread_local std::unique_ptr<ZSTD_DCtx, VsDecompressorFree> context(ZSTD_createDCtx());
  VORTHAL_CHECK(context != nullptr, "a Zstandard decompression context could be allocated");
  return context.get();
}

Error vs_zstd_error(std::string reason) {
  return Error::io(IoError(IoKind::InvalidData, "zstd: " + std::move(reason)));
}

// A pending piece of the walk: a value, or (value == nullptr) a field name.
struct VsWriteEntry {
  const Scalar* value;
  std::string_view name;
};

// Writes one value whose payload holds no nested values, or the header of a
// container, pushing its children so that they pop in order.
void vs_write_entry(const Scalar& value, std::vector<VsWriteEntry>& stack,
                    std::vector<std::uint8_t>& out) {
  const ScalarTag tag = value.tag();
  const std::uint8_t type = value.id().code();
  switch (tag) {
    case ScalarTag::Null:
      out.push_back(type);
      return;
    case ScalarTag::Boolean:
      out.push_back(type);
      out.push_back(value.boolean_value() ? 1 : 0);
      return;
    case ScalarTag::I8:
    case ScalarTag::U8:
      out.push_back(type);
      vs_write_le(vs_integer_bits(value), 1, out);
      return;
    case ScalarTag::I16:
    case ScalarTag::U16:
      out.push_back(type);
      vs_write_le(vs_integer_bits(value), 2, out);
      return;
    case ScalarTag::I32:
    case ScalarTag::U32:
      out.push_back(type);
      vs_write_le(vs_integer_bits(value), 4, out);
      return;
    case ScalarTag::I64:
    case ScalarTag::U64:
      out.push_back(type);
      vs_write_le(vs_integer_bits(value), 8, out);
      return;
    case ScalarTag::I128:
    case ScalarTag::U128:
      out.push_back(type);
      vs_write_le(vs_integer_bits(value), 16, out);
      return;
    case ScalarTag::F16:
      out.push_back(type);
      vs_write_le64(value.f16_bits_value(), 2, out);
      return;
    case ScalarTag::F32:
      out.push_back(type);
      vs_write_le64(std::bit_cast<std::uint32_t>(value.f32_value()), 4, out);
      return;
    case ScalarTag::F64:
      out.push_back(type);
      vs_write_le64(std::bit_cast<std::uint64_t>(value.f64_value()), 8, out);
      return;
    case ScalarTag::D32:
    case ScalarTag::D64:
    case ScalarTag::D128:
    case ScalarTag::D256: {
      out.push_back(type);
      out.push_back(static_cast<std::uint8_t>(value.decimal_scale()));
      const std::size_t width = std::size_t{4} << (static_cast<int>(tag) - static_cast<int>(ScalarTag::D32));
      const Int256::Limbs limbs = value.decimal_coefficient().limbs();
      for (std::size_t i = 0; i < width; ++i) {
        out.push_back(static_cast<std::uint8_t>(limbs[i / 8] >> (8 * (i % 8))));
      }
      return;
    }
    case ScalarTag::DateTime64:
    case ScalarTag::Time64: {
      const TemporalValue t = value.temporal_value();
      write_temporal_header(type, t.unit, t.zone, out);
      vs_write_le64(static_cast<std::uint64_t>(t.count), 8, out);
      return;
    }
    case ScalarTag::Time32: {
      const TemporalValue t = value.temporal_value();
      write_temporal_header(type, t.unit, t.zone, out);
      vs_write_le64(static_cast<std::uint64_t>(t.count), 4, out);
      return;
    }
    case ScalarTag::Date32:
      out.push_back(type);
      vs_write_le64(static_cast<std::uint64_t>(value.temporal_value().count), 4, out);
      return;
    case ScalarTag::Date64:
      out.push_back(type);
      vs_write_le64(static_cast<std::uint64_t>(value.temporal_value().count), 8, out);
      return;
    case ScalarTag::Duration32:
    case ScalarTag::Duration64: {
      const TemporalValue t = value.temporal_value();
      out.push_back(type);
      out.push_back(static_cast<std::uint8_t>(t.unit));
      vs_write_le64(static_cast<std::uint64_t>(t.count), tag == ScalarTag::Duration32 ? 4 : 8,
                    out);
      return;
    }
    case ScalarTag::Interval: {
      const Interval interval = value.interval_value();
      out.push_back(type);
      out.push_back(static_cast<std::uint8_t>(interval.layout));
      vs_write_le64(static_cast<std::uint32_t>(interval.months), 4, out);
      vs_write_le64(static_cast<std::uint32_t>(interval.days), 4, out);
      vs_write_le64(static_cast<std::uint64_t>(interval.nanoseconds), 8, out);
      return;
    }
    case ScalarTag::String:
    case ScalarTag::LargeUtf8:
    case ScalarTag::Utf8View:
    case ScalarTag::LargeUtf8View:
    case ScalarTag::Ascii:
    case ScalarTag::LargeAscii:
    case ScalarTag::AsciiView:
    case ScalarTag::LargeAsciiView:
    case ScalarTag::Cp1252:
    case ScalarTag::LargeCp1252:
    case ScalarTag::Cp1252View:
    case ScalarTag::LargeCp1252View:
      out.push_back(type);
      vs_write_text_blob(value.small_text().view(), out);
      return;
    case ScalarTag::FixedUtf8:
    case ScalarTag::SizedUtf8:
    case ScalarTag::FixedAscii:
    case ScalarTag::SizedAscii:
    case ScalarTag::FixedCp1252:
    case ScalarTag::SizedCp1252:
      out.push_back(type);
      write_stream_varint(value.declared_width(), out);
      vs_write_text_blob(value.small_text().view(), out);
      return;
    case ScalarTag::Country:
    case ScalarTag::Ccy:
    case ScalarTag::Mic:
    case ScalarTag::Cfi:
    case ScalarTag::Side:
    case ScalarTag::State:
    case ScalarTag::TimeInForce:
    case ScalarTag::Isin:
    case ScalarTag::Cusip:
    case ScalarTag::Sedol:
    case ScalarTag::Bloomberg:
    case ScalarTag::Figi:
    case ScalarTag::Unit: {
      const std::optional<std::string_view> text = value.as_str();
      VORTHAL_CHECK(text.has_value(), "a code borrows its text");
      out.push_back(type);
      vs_write_text_blob(*text, out);
      return;
    }
    case ScalarTag::Uuid: {
      out.push_back(type);
      const UInt128 bits = value.uuid_value();
      for (int shift = 120; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(bits >> shift));
      }
      return;
    }
    case ScalarTag::Version:
      out.push_back(type);
      vs_write_text_blob(value.version_value().to_string(), out);
      return;
    case ScalarTag::Url: {
      std::string text;
      value.url_value().write_text(text);
      out.push_back(type);
      vs_write_text_blob(text, out);
      return;
    }
    case ScalarTag::Urn:
      out.push_back(type);
      vs_write_text_blob(value.urn_value().to_string(), out);
      return;
    case ScalarTag::Timezone:
      out.push_back(type);
      vs_write_text_blob(Timezone(value.zone_code()).name(), out);
      return;
    case ScalarTag::MimeType:
      out.push_back(type);
      vs_write_text_blob(value.mime_type_value().as_str(), out);
      return;
    case ScalarTag::MediaType:
      out.push_back(type);
      vs_write_text_blob(value.media_type_value().to_string(), out);
      return;
    case ScalarTag::Bytes:
    case ScalarTag::LargeBinary:
    case ScalarTag::BinaryView:
    case ScalarTag::LargeBinaryView:
    case ScalarTag::Geometry:
    case ScalarTag::Geography:
      out.push_back(type);
      write_stream_blob(value.small_bytes().as_bytes(), out);
      return;
    case ScalarTag::FixedBinary:
    case ScalarTag::SizedBinary:
      out.push_back(type);
      write_stream_varint(value.declared_width(), out);
      write_stream_blob(value.small_bytes().as_bytes(), out);
      return;
    case ScalarTag::Serie:
    case ScalarTag::SerieView:
    case ScalarTag::FixedSizeSerie:
    case ScalarTag::LargeSerie:
    case ScalarTag::LargeSerieView: {
      const Serie& serie = value.serie();
      out.push_back(VS_SEQUENCE_TYPE);
      write_stream_varint(serie.len(), out);
      if (serie.is_run()) {
        const std::span<const Scalar> rows = serie.run_values();
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) stack.push_back({&*row, {}});
      } else {
        // The rows of a column exist only once read; they are written here,
        // before the next pending entry, and released.
        const std::vector<Scalar> rows = serie.rows();
        for (const Scalar& row : rows) write_value_stream(row, out);
      }
      return;
    }
    case ScalarTag::Map:
    case ScalarTag::SortedMap: {
      const MappingEntries& entries = value.mapping_entries();
      out.push_back(VS_MAPPING_TYPE);
      write_stream_varint(entries.size(), out);
      for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        stack.push_back({&entry->second, {}});
        stack.push_back({&entry->first, {}});
      }
      return;
    }
    case ScalarTag::Struct: {
      const RecordFields& fields = value.record_fields();
      out.push_back(VS_RECORD_TYPE);
      write_stream_varint(fields.size(), out);
      for (auto field = fields.rbegin(); field != fields.rend(); ++field) {
        stack.push_back({&field->second, {}});
        stack.push_back({nullptr, field->first.view()});
      }
      return;
    }
    case ScalarTag::Variant: {
      const VariantValue& variant = value.variant_value();
      out.push_back(type);
      write_stream_blob(variant.metadata().as_bytes(), out);
      write_stream_blob(variant.value().as_bytes(), out);
      return;
    }
  }
  panic("every scalar kind has a value stream form");
}

}  // namespace

void write_stream_varint(std::uint64_t value, std::vector<std::uint8_t>& out) {
  while (value >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
}

void write_stream_blob(std::span<const std::uint8_t> content, std::vector<std::uint8_t>& out) {
  if (content.size() > STREAM_BLOB_COMPRESS_ABOVE) {
    // The frame goes straight into the buffer after room for the widest
    // header, and is moved down over the unused part of that room.
    constexpr std::size_t HEADER_ROOM = 11;
    const std::size_t start = out.size();
    const std::size_t bound = ZSTD_compressBound(content.size());
    out.resize(start + HEADER_ROOM + bound);
    const std::size_t written =
        ZSTD_compressCCtx(vs_compressor(), out.data() + start + HEADER_ROOM, bound, content.data(),
                          content.size(), STREAM_BLOB_ZSTD_LEVEL);
    if (!ZSTD_isError(written) && written < content.size()) {
      std::uint8_t header[HEADER_ROOM];
      std::size_t header_length = 0;
      header[header_length++] = 1;
      std::uint64_t length = written;
      while (length >= 0x80) {
        header[header_length++] = static_cast<std::uint8_t>(length | 0x80);
        length >>= 7;
      }
      header[header_length++] = static_cast<std::uint8_t>(length);
      std::memmove(out.data() + start + header_length, out.data() + start + HEADER_ROOM, written);
      std::memcpy(out.data() + start, header, header_length);
      out.resize(start + header_length + written);
      return;
    }
    out.resize(start);
  }
  out.push_back(0);
  write_stream_varint(content.size(), out);
  out.insert(out.end(), content.begin(), content.end());
}

void write_temporal_header(std::uint8_t type, TimeUnit unit, std::uint32_t zone,
                           std::vector<std::uint8_t>& out) {
  out.push_back(type);
  out.push_back(static_cast<std::uint8_t>(unit));
  const std::string_view name = Timezone(zone).name();
  write_stream_varint(name.size(), out);
  out.insert(out.end(), name.begin(), name.end());
}

void write_value_stream(const Scalar& value, std::vector<std::uint8_t>& out) {
  std::vector<VsWriteEntry> stack;
  stack.push_back({&value, {}});
  while (!stack.empty()) {
    const VsWriteEntry entry = stack.back();
    stack.pop_back();
    if (entry.value == nullptr) {
      write_stream_varint(entry.name.size(), out);
      out.insert(out.end(), entry.name.begin(), entry.name.end());
      continue;
    }
    vs_write_entry(*entry.value, stack, out);
  }
}

std::vector<std::uint8_t> into_value_bytes(const Scalar& value) {
  std::vector<std::uint8_t> out;
  out.reserve(16);
  out.push_back(VALUE_STREAM_VERSION);
  write_value_stream(value, out);
  return out;
}

Result<std::vector<std::uint8_t>> zstd_decompress_all(std::span<const std::uint8_t> frame) {
  const unsigned long long declared = ZSTD_getFrameContentSize(frame.data(), frame.size());
  if (declared == ZSTD_CONTENTSIZE_ERROR) return vs_zstd_error("the bytes are no Zstandard frame");
  ZSTD_DCtx* context = vs_decompressor();
  ZSTD_DCtx_reset(context, ZSTD_reset_session_and_parameters);

  // The declared size is trusted for the first allocation only up to a
  // bound; past it the buffer doubles as the frame actually yields bytes.
  constexpr std::size_t FIRST_ALLOCATION_LIMIT = std::size_t{1} << 23;
  std::size_t capacity = ZSTD_DStreamOutSize();
  if (declared != ZSTD_CONTENTSIZE_UNKNOWN) {
    capacity = static_cast<std::size_t>(
        std::min<unsigned long long>(declared, FIRST_ALLOCATION_LIMIT));
  }
  std::vector<std::uint8_t> content(std::max<std::size_t>(capacity, 1));
  ZSTD_inBuffer input{frame.data(), frame.size(), 0};
  std::size_t produced = 0;
  while (true) {
    if (produced == content.size()) content.resize(content.size() * 2);
    ZSTD_outBuffer output{content.data(), content.size(), produced};
    const std::size_t hint = ZSTD_decompressStream(context, &output, &input);
    produced = output.pos;
    if (ZSTD_isError(hint)) return vs_zstd_error(ZSTD_getErrorName(hint));
    if (hint == 0) break;  // the frame is complete
    if (input.pos == input.size && output.pos < output.size) {
      return vs_zstd_error("the frame ends before its content does");
    }
  }
  if (input.pos != input.size) {
    return vs_zstd_error(std::to_string(input.size - input.pos) + " bytes after the frame");
  }
  content.resize(produced);
  return content;
}

Result<std::vector<std::uint8_t>> decompress_stream_blob(std::span<const std::uint8_t> frame) {
  return zstd_decompress_all(frame);
}

}  // namespace vorthal
