// core/iobase/media_wrap.h: which layers a handle gets from the media type of
// its name: a decoding layer for an outer gzip, zlib or zstd coding, and a
// record layer for Arrow IPC, Parquet, Avro or plain text. A location named
// sales.arrows.zst opens as an Arrow IPC record layer over a Zstandard
// decoding layer over the file.
//
// The decisions are made on the shape of a handle, its layers from the
// outermost to the storage handle at the bottom (Buffered, Media, Zstd, FsFile
// ...), and answered as steps: insert this layer at this index of the stack.
// The handle layer carries the steps out. A step that inserts below one or
// more Buffered layers rebuilds each of them with its settings and an emptied
// page cache; a Text layer above the insertion is rebuilt with its options
// unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/iobase/handle_kind.h"
#include "core/mime_type/media_type.h"

namespace vorthal {

// RecordLayerKind
//
// The record layer a base MIME type calls for.
enum class RecordLayerKind : std::uint8_t { Ipc, Parquet, Avro, Text };

// record_layer_for
//
// The record layer of a base type, compared by its canonical text: the Arrow
// stream and file types Ipc, "application/vnd.apache.parquet" Parquet,
// "application/avro" Avro, "text/plain" Text; none for every other type.
std::optional<RecordLayerKind> record_layer_for(const MimeType& base) noexcept;

// path_handle_media_type
//
// The media type a path whose role is not known yet (LocalPath, FsPath) is
// wrapped by: MediaType::from_file_name of its last "/"-separated segment, an
// empty name when the path is empty or ends with "/". Every other handle is
// wrapped by its own media type.
MediaType path_handle_media_type(std::string_view path);

// CodingStep
//
// Insert a decoding layer of `kind` (for `coding`, at `level`) at `index`:
// over the layer that is there now.
struct CodingStep {
  std::size_t index;
  HandleKind kind;
  std::uint8_t coding;
  std::int32_t level;

  friend bool operator==(const CodingStep&, const CodingStep&) = default;
};

// RecordStep
//
// Insert a record layer (Media holding Ipc, Parquet or Avro with the
// defaults of MediaLayer, or Text with those of TextLayer) at `index`.
struct RecordStep {
  std::size_t index;
  RecordLayerKind record;

  friend bool operator==(const RecordStep&, const RecordStep&) = default;
};

// MediaWrapPlan
//
// The layers to add: the decoding step first, then the record step, whose
// index counts in the stack the decoding step left. No step leaves the handle
// as it is.
struct MediaWrapPlan {
  std::optional<CodingStep> coding;
  std::optional<RecordStep> record;

  friend bool operator==(const MediaWrapPlan&, const MediaWrapPlan&) = default;
};

// plan_wrap_coding
//
// Where a decoding layer goes: below any Buffered layers, and below a Text
// layer (into the handle it reads); nowhere when that reaches a decoding layer
// (no second one is added) or runs out of layers. Coding 0 makes an Identity
// layer, 1 Gzip, 4 Zstd, any other number Zlib.
std::optional<CodingStep> plan_wrap_coding(std::span<const HandleKind> layers,
                                           std::uint8_t coding, std::int32_t level);

// plan_wrap_record_media
//
// Where the record layer of a base type goes: below any Buffered layers;
// nowhere when the first layer below them is already Text or Media, when the
// base calls for no record layer, or when there are no layers.
std::optional<RecordStep> plan_wrap_record_media(std::span<const HandleKind> layers,
                                                 const MimeType& base);

// plan_inferred_media
//
// The layers a handle gets from its media type (path_handle_media_type for an
// unresolved path, else the handle's own). Nothing when the first layer below
// any Buffered layers is Text or Media. When the outermost coding has a coding
// number other than 0: nothing for a Parquet base, which decodes its own
// pages; otherwise a decoding layer of that coding at level 6, then the record
// layer of the base. Otherwise (no codings, or an outermost one such as
// brotli that no layer decodes) only the record layer of the base. Only the
// outermost coding is decoded: x.json.gz.zst gets a Zstd layer and no record
// layer.
MediaWrapPlan plan_inferred_media(std::span<const HandleKind> layers, const MediaType& media_type);

// apply_media_wrap_plan
//
// The layer kinds of the handle once the plan is carried out.
std::vector<HandleKind> apply_media_wrap_plan(std::span<const HandleKind> layers,
                                              const MediaWrapPlan& plan);

}  // namespace vorthal
