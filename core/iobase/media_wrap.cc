// core/iobase/media_wrap.cc: the decoding and record layers a handle's media
// type calls for.
#include "core/iobase/media_wrap.h"

#include <iterator>

namespace vorthal {
namespace {

// The index of the first layer that is not Buffered, or none.
std::optional<std::size_t> first_unbuffered_layer(std::span<const HandleKind> layers) noexcept {
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (layers[i] != HandleKind::Buffered) return i;
  }
  return std::nullopt;
}

bool is_record_handle_kind(HandleKind kind) noexcept {
  return kind == HandleKind::Text || kind == HandleKind::Media;
}

HandleKind record_handle_kind(RecordLayerKind record) noexcept {
  return record == RecordLayerKind::Text ? HandleKind::Text : HandleKind::Media;
}

}  // namespace

std::optional<RecordLayerKind> record_layer_for(const MimeType& base) noexcept {
  const std::string_view text = base.as_str();
  if (text == "application/vnd.apache.arrow.stream" ||
      text == "application/vnd.apache.arrow.file") {
    return RecordLayerKind::Ipc;
  }
  if (text == "application/vnd.apache.parquet") return RecordLayerKind::Parquet;
  if (text == "application/avro") return RecordLayerKind::Avro;
  if (text == "text/plain") return RecordLayerKind::Text;
  return std::nullopt;
}

MediaType path_handle_media_type(std::string_view path) {
  std::string_view name;
  if (!path.empty() && path.back() != '/') name = path.substr(path.rfind('/') + 1);
  return MediaType::from_file_name(name);
}

std::optional<CodingStep> plan_wrap_coding(std::span<const HandleKind> layers,
                                           std::uint8_t coding, std::int32_t level) {
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const HandleKind kind = layers[i];
    // A Buffered or Text layer stays outside: the decoding goes into the
    // handle it holds.
    if (kind == HandleKind::Buffered || kind == HandleKind::Text) continue;
    if (is_coded_kind(kind)) return std::nullopt;
    return CodingStep{i, coded_kind_for_coding(coding), coding, level};
  }
  return std::nullopt;
}

std::optional<RecordStep> plan_wrap_record_media(std::span<const HandleKind> layers,
                                                 const MimeType& base) {
  const std::optional<std::size_t> inner = first_unbuffered_layer(layers);
  if (!inner || is_record_handle_kind(layers[*inner])) return std::nullopt;
  const std::optional<RecordLayerKind> record = record_layer_for(base);
  if (!record) return std::nullopt;
  return RecordStep{*inner, *record};
}

MediaWrapPlan plan_inferred_media(std::span<const HandleKind> layers,
                                  const MediaType& media_type) {
  MediaWrapPlan plan;
  const std::optional<std::size_t> inner = first_unbuffered_layer(layers);
  if (!inner || is_record_handle_kind(layers[*inner])) return plan;
  const std::span<const MimeType> codings = media_type.encodings();
  const std::uint8_t outer = codings.empty() ? CODING_NONE : mime_type_coding(codings.back());
  if (outer == CODING_NONE) {
    plan.record = plan_wrap_record_media(layers, media_type.mime_type());
    return plan;
  }
  if (media_type.mime_type() == MimeType(MimeType::PARQUET)) return plan;
  plan.coding = plan_wrap_coding(layers, outer, DEFAULT_CODING_LEVEL);
  const std::vector<HandleKind> decoded = apply_media_wrap_plan(layers, {plan.coding, {}});
  plan.record = plan_wrap_record_media(decoded, media_type.mime_type());
  return plan;
}

std::vector<HandleKind> apply_media_wrap_plan(std::span<const HandleKind> layers,
                                              const MediaWrapPlan& plan) {
  std::vector<HandleKind> out(layers.begin(), layers.end());
  out.reserve(layers.size() + 2);
  if (plan.coding && plan.coding->index <= out.size()) {
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(plan.coding->index), plan.coding->kind);
  }
  if (plan.record && plan.record->index <= out.size()) {
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(plan.record->index),
               record_handle_kind(plan.record->record));
  }
  return out;
}

}  // namespace vorthal
