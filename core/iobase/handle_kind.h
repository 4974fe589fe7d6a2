// core/iobase/handle_kind.h: the variants of a storage handle as data: their
// kinds in the fixed order, the decoding layers and the coding numbers they
// undo, and the state the decoding, record and text layers start with.
//
// A storage handle is one of the storage variants (a buffer, a local, bridged
// filesystem, object-store or zip location) or a layer over another handle:
// Buffered (a page cache), a decoding layer (Identity, Gzip, Zlib, Zstd), Text
// (text lines) or Media (Arrow IPC, Parquet or Avro records). The values here
// hold what a layer records when it is made; opening and reading belong to
// the handles themselves.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/mime_type/media_type.h"
#include "core/parquet/parquet_compression.h"

namespace vorthal {

// The handle variants in their fixed order.
#define VORTHAL_FOR_EACH_HANDLE_KIND(X) \
  X(Buffer)                             \
  X(LocalFolder)                        \
  X(LocalPath)                          \
  X(LocalFile)                          \
  X(FsFolder)                           \
  X(FsPath)                             \
  X(FsFile)                             \
  X(S3Folder)                           \
  X(S3Path)                             \
  X(S3File)                             \
  X(ZipFolder)                          \
  X(ZipPath)                            \
  X(ZipLeaf)                            \
  X(Buffered)                           \
  X(Identity)                           \
  X(Gzip)                               \
  X(Zlib)                               \
  X(Zstd)                               \
  X(Text)                               \
  X(Media)

enum class HandleKind : std::uint8_t {
#define X(Name) Name,
  VORTHAL_FOR_EACH_HANDLE_KIND(X)
#undef X
};

// handle_kind_name
//
// The variant's name, e.g. "FsPath".
std::string_view handle_kind_name(HandleKind kind) noexcept;

// is_coded_kind
//
// Whether the variant is a decoding layer: Identity, Gzip, Zlib or Zstd.
constexpr bool is_coded_kind(HandleKind kind) noexcept {
  return kind == HandleKind::Identity || kind == HandleKind::Gzip || kind == HandleKind::Zlib ||
         kind == HandleKind::Zstd;
}

// is_unresolved_path_kind
//
// Whether the variant is a path whose role, file or folder, is not known yet:
// LocalPath or FsPath. Its media type comes from its name.
constexpr bool is_unresolved_path_kind(HandleKind kind) noexcept {
  return kind == HandleKind::LocalPath || kind == HandleKind::FsPath;
}

// coded_kind_for_coding
//
// The decoding layer of a coding number: 0 Identity, 1 Gzip, 4 Zstd, any
// other Zlib.
HandleKind coded_kind_for_coding(std::uint8_t coding) noexcept;

// MediaRecordKind
//
// The record encodings a Media handle holds.
enum class MediaRecordKind : std::uint8_t { Ipc, Parquet, Avro };

// Defaults of the layers made around a handle.
inline constexpr std::string_view DEFAULT_RECORD_NAME = "row";
inline constexpr std::int32_t DEFAULT_CODING_LEVEL = 6;
inline constexpr std::uint64_t DEFAULT_TEXT_BATCH_ROWS = 35840;
inline constexpr std::uint64_t DEFAULT_TEXT_LIMIT = 67108864;  // 64 MiB
inline constexpr std::uint64_t DEFAULT_PARQUET_MAX_ROW_GROUP_SIZE = 1048576;
inline constexpr std::int32_t DEFAULT_PARQUET_ZSTD_LEVEL = 1;
inline constexpr std::string_view DEFAULT_AVRO_BLOCK_CODEC = "deflate";

// coded_media_type
//
// The media type of a decoding layer over a handle of the given media type:
// that media type without its final (outermost) coding when that coding's
// number is the layer's coding number; unchanged otherwise, and always for
// coding 0. The charset and the other codings are kept.
MediaType coded_media_type(const MediaType& inner, std::uint8_t coding);

// CodedLayer
//
// What a decoding layer records besides the handle it decodes.
struct CodedLayer {
  HandleKind kind = HandleKind::Identity;  // Identity, Gzip, Zlib or Zstd
  std::uint8_t coding = CODING_NONE;
  std::optional<std::uint64_t> size;  // the decoded size, none until known
  MediaType media_type;
  bool opened = false;
  std::int32_t level = DEFAULT_CODING_LEVEL;

  // make
  //
  // A decoding layer as it is made over a handle of the given media type: the
  // kind of the coding number (coded_kind_for_coding), the size not known,
  // coded_media_type of the inner media type, not opened, level 6 (callers
  // set their own level afterwards).
  static CodedLayer make(const MediaType& inner_media_type, std::uint8_t coding);
};

// MediaLayer
//
// The settings a record layer starts with: the record name "row" and level 6
// for every kind; Parquet adds the compression zstd at level 1 and at most
// 1048576 rows per row group; Avro adds the block codec "deflate" and no sync
// marker (one is drawn when writing starts).
struct MediaLayer {
  MediaRecordKind record = MediaRecordKind::Ipc;
  std::string record_name;
  std::int32_t level = DEFAULT_CODING_LEVEL;
  std::optional<ParquetCompression> compression;      // Parquet only
  std::optional<std::uint64_t> max_row_group_size;    // Parquet only
  std::optional<std::string> block_codec;             // Avro only
  std::optional<std::array<std::uint8_t, 16>> sync_marker;  // Avro only

  static MediaLayer new_ipc();
  static MediaLayer new_parquet();
  static MediaLayer new_avro();
};

// TextLayer
//
// The text settings a Text layer starts with: record name "row", 35840 rows
// per batch, a limit of 67108864 bytes and level 6.
struct TextLayer {
  std::string record_name;
  std::uint64_t batch_rows = DEFAULT_TEXT_BATCH_ROWS;
  std::uint64_t limit = DEFAULT_TEXT_LIMIT;
  std::int32_t level = DEFAULT_CODING_LEVEL;

  static TextLayer wrap_defaults();
};

}  // namespace vorthal
