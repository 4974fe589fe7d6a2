// core/iobase/handle_kind.cc: names of the handle variants, the decoding
// layers of the coding numbers, and the state new layers start with.
#include "core/iobase/handle_kind.h"

#include <array>
#include <span>

#include "core/panic.h"

namespace vorthal {
namespace {

constexpr std::array<std::string_view, 20> HANDLE_KIND_NAMES = {
#define X(Name) std::string_view(#Name),
    VORTHAL_FOR_EACH_HANDLE_KIND(X)
#undef X
};

}  // namespace

std::string_view handle_kind_name(HandleKind kind) noexcept {
  return HANDLE_KIND_NAMES[static_cast<std::size_t>(kind)];
}

HandleKind coded_kind_for_coding(std::uint8_t coding) noexcept {
  switch (coding) {
    case CODING_NONE:
      return HandleKind::Identity;
    case CODING_GZIP:
      return HandleKind::Gzip;
    case CODING_ZSTD:
      return HandleKind::Zstd;
    default:
      return HandleKind::Zlib;
  }
}

MediaType coded_media_type(const MediaType& inner, std::uint8_t coding) {
  const std::span<const MimeType> codings = inner.encodings();
  if (coding == CODING_NONE || codings.empty() || mime_type_coding(codings.back()) != coding) {
    return inner;
  }
  MediaType decoded = inner;
  // Every member of a media type's list is an encoding, so a shorter list is
  // accepted.
  const Result<void> set = decoded.set_encodings(codings.first(codings.size() - 1));
  VORTHAL_CHECK(set.ok(), "the codings of a media type are encodings");
  return decoded;
}

CodedLayer CodedLayer::make(const MediaType& inner_media_type, std::uint8_t coding) {
  CodedLayer layer;
  layer.kind = coded_kind_for_coding(coding);
  layer.coding = coding;
  layer.media_type = coded_media_type(inner_media_type, coding);
  return layer;
}

MediaLayer MediaLayer::new_ipc() {
  MediaLayer layer;
  layer.record = MediaRecordKind::Ipc;
  layer.record_name = DEFAULT_RECORD_NAME;
  return layer;
}

MediaLayer MediaLayer::new_parquet() {
  MediaLayer layer;
  layer.record = MediaRecordKind::Parquet;
  layer.record_name = DEFAULT_RECORD_NAME;
  layer.compression = ParquetCompression::zstd(DEFAULT_PARQUET_ZSTD_LEVEL);
  layer.max_row_group_size = DEFAULT_PARQUET_MAX_ROW_GROUP_SIZE;
  return layer;
}

MediaLayer MediaLayer::new_avro() {
  MediaLayer layer;
  layer.record = MediaRecordKind::Avro;
  layer.record_name = DEFAULT_RECORD_NAME;
  layer.block_codec = std::string(DEFAULT_AVRO_BLOCK_CODEC);
  return layer;
}

TextLayer TextLayer::wrap_defaults() {
  TextLayer layer;
  layer.record_name = DEFAULT_RECORD_NAME;
  return layer;
}

}  // namespace vorthal
