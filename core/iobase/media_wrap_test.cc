#include "core/iobase/media_wrap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorthal::iobase_media_wrap_test {
namespace {

using H = HandleKind;
using K = KnownMimeType;
using R = RecordLayerKind;

std::string shape_text(std::span<const HandleKind> layers) {
  std::string out;
  for (HandleKind kind : layers) {
    if (!out.empty()) out += " > ";
    out += handle_kind_name(kind);
  }
  return out;
}

MediaType media_of(K base, std::initializer_list<K> codings) {
  MediaType media{MimeType(base)};
  for (K coding : codings) EXPECT_TRUE(media.push_encoding(MimeType(coding)).ok());
  return media;
}

TEST(MediaWrapTest, RecordLayersOfBaseTypes) {
  const struct {
    K base;
    std::optional<R> record;
  } cases[] = {
      {K::ARROW_STREAM, R::Ipc}, {K::ARROW_FILE, R::Ipc},    {K::PARQUET, R::Parquet},
      {K::AVRO, R::Avro},        {K::PLAIN_TEXT, R::Text},   {K::CSV, std::nullopt},
      {K::JSON, std::nullopt},   {K::ORC, std::nullopt},     {K::FILE, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(record_layer_for(MimeType(c.base)), c.record) << MimeType(c.base).as_str();
  }
  EXPECT_EQ(record_layer_for(*MimeType::from_str("text/x-plain", "MIME type", 0)), std::nullopt);
}

TEST(MediaWrapTest, UnresolvedPathsAreWrappedByTheirName) {
  EXPECT_EQ(path_handle_media_type("dir/x.json.gz"), media_of(K::JSON, {K::GZIP}));
  EXPECT_EQ(path_handle_media_type("a.parquet/b"), MediaType());
  EXPECT_EQ(path_handle_media_type("dir/x.parquet/"), MediaType());
  EXPECT_EQ(path_handle_media_type(""), MediaType());
}

// The whole decision for handles of several shapes: the steps and the shape
// they leave.
TEST(MediaWrapTest, PlansTheLayersOfAMediaType) {
  const struct {
    std::vector<HandleKind> layers;
    MediaType media;
    MediaWrapPlan plan;
    std::vector<HandleKind> after;
  } cases[] = {
      // sales.arrows.zst
      {{H::FsPath},
       path_handle_media_type("data/sales.arrows.zst"),
       {CodingStep{0, H::Zstd, CODING_ZSTD, 6}, RecordStep{0, R::Ipc}},
       {H::Media, H::Zstd, H::FsPath}},
      // Only the outermost coding is decoded; JSON takes no record layer.
      {{H::FsPath},
       path_handle_media_type("x.json.gz.zst"),
       {CodingStep{0, H::Zstd, CODING_ZSTD, 6}, std::nullopt},
       {H::Zstd, H::FsPath}},
      {{H::LocalPath},
       path_handle_media_type("/tmp/x.gz"),
       {CodingStep{0, H::Gzip, CODING_GZIP, 6}, std::nullopt},
       {H::Gzip, H::LocalPath}},
      {{H::S3File},
       media_of(K::PLAIN_TEXT, {K::ZLIB}),
       {CodingStep{0, H::Zlib, CODING_ZLIB, 6}, RecordStep{0, R::Text}},
       {H::Text, H::Zlib, H::S3File}},
      // Parquet decodes its own pages: a coded Parquet name adds nothing.
      {{H::FsPath}, path_handle_media_type("x.parquet.gz"), {}, {H::FsPath}},
      {{H::FsPath},
       path_handle_media_type("x.parquet"),
       {std::nullopt, RecordStep{0, R::Parquet}},
       {H::Media, H::FsPath}},
      // A coding no layer decodes leaves only the record layer.
      {{H::LocalFile},
       media_of(K::AVRO, {K::BROTLI}),
       {std::nullopt, RecordStep{0, R::Avro}},
       {H::Media, H::LocalFile}},
      // Buffered layers stay outside the new layers.
      {{H::Buffered, H::Buffered, H::FsFile},
       media_of(K::ARROW_FILE, {K::GZIP}),
       {CodingStep{2, H::Gzip, CODING_GZIP, 6}, RecordStep{2, R::Ipc}},
       {H::Buffered, H::Buffered, H::Media, H::Gzip, H::FsFile}},
      // An existing decoding layer is not doubled.
      {{H::Buffered, H::Gzip, H::FsFile},
       media_of(K::AVRO, {K::GZIP}),
       {std::nullopt, RecordStep{1, R::Avro}},
       {H::Buffered, H::Media, H::Gzip, H::FsFile}},
      {{H::Gzip, H::FsFile}, media_of(K::AVRO, {}), {std::nullopt, RecordStep{0, R::Avro}},
       {H::Media, H::Gzip, H::FsFile}},
      // Record handles are left alone.
      {{H::Buffered, H::Text, H::FsFile}, media_of(K::PLAIN_TEXT, {K::GZIP}), {},
       {H::Buffered, H::Text, H::FsFile}},
      {{H::Media, H::Zstd, H::FsFile}, media_of(K::PARQUET, {}), {},
       {H::Media, H::Zstd, H::FsFile}},
      {{H::FsFile}, media_of(K::CSV, {}), {}, {H::FsFile}},
      {{}, media_of(K::PARQUET, {}), {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(shape_text(c.layers) + " as " + c.media.to_string());
    const MediaWrapPlan plan = plan_inferred_media(c.layers, c.media);
    EXPECT_EQ(plan, c.plan);
    const std::vector<HandleKind> after = apply_media_wrap_plan(c.layers, plan);
    EXPECT_EQ(shape_text(after), shape_text(c.after));
  }
}

TEST(MediaWrapTest, WrapsOneLayerAtATime) {
  using Layers = std::vector<HandleKind>;
  // A decoding layer goes through Buffered and Text layers.
  EXPECT_EQ(plan_wrap_coding(Layers{H::Text, H::Buffered, H::FsFile}, CODING_GZIP, 9),
            (CodingStep{2, H::Gzip, CODING_GZIP, 9}));
  EXPECT_EQ(plan_wrap_coding(Layers{H::Buffer}, CODING_NONE, 6),
            (CodingStep{0, H::Identity, CODING_NONE, 6}));
  EXPECT_EQ(plan_wrap_coding(Layers{H::Buffer}, 3, 6), (CodingStep{0, H::Zlib, 3, 6}));
  EXPECT_EQ(plan_wrap_coding(Layers{H::Media, H::FsFile}, CODING_ZSTD, 6),
            (CodingStep{0, H::Zstd, CODING_ZSTD, 6}));
  EXPECT_EQ(plan_wrap_coding(Layers{H::Buffered, H::Identity, H::FsFile}, CODING_ZSTD, 6),
            std::nullopt);
  EXPECT_EQ(plan_wrap_coding(Layers{H::Buffered}, CODING_ZSTD, 6), std::nullopt);

  EXPECT_EQ(plan_wrap_record_media(Layers{H::Buffered, H::Zstd, H::FsFile},
                                   MimeType(K::ARROW_STREAM)),
            (RecordStep{1, R::Ipc}));
  EXPECT_EQ(plan_wrap_record_media(Layers{H::Zstd, H::FsFile}, MimeType(K::CSV)), std::nullopt);
  EXPECT_EQ(plan_wrap_record_media(Layers{H::Buffered, H::Media}, MimeType(K::PARQUET)),
            std::nullopt);
  EXPECT_EQ(plan_wrap_record_media(Layers{H::Text, H::FsFile}, MimeType(K::PLAIN_TEXT)),
            std::nullopt);
}

}  // namespace
}  // namespace vorthal::iobase_media_wrap_test
